// The visual format language of layout constraints: "H:|-8-[a(>=44@750)]-[b(==a)]-(>=b)-|".
#include <cctype>
#include <stdexcept>

#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/View.h"

namespace platform::ui {
namespace {

// A bare "-" takes this gap between two views and the wider one below next to '|': "|-[a]-[b]"
// puts a 20 in from the edge and b 8 after a.
constexpr double kStandardSiblingSpace = 8;
constexpr double kStandardSuperviewSpace = 20;

// One condition, such as ">=44@750": relation, constant 44, priority 750. The defaults stand for
// what the text leaves out, so "44" alone is an equality at priority 1000. A condition that names
// a view keeps constant 0.
struct Predicate {
    LayoutRelation relation = LayoutRelation::equal;
    View* view = nullptr;  // set when the predicate names another view (sizes only)
    double constant = 0;
    float priority = 1000;
};

// A connection: "" (flush), "-" (standard space) or "-predicates-".
struct Connection {
    // Set just for a bare "-". With this false and no predicates the two sides touch, at a space
    // of 0.
    bool standard = false;
    std::vector<Predicate> predicates;
};

// A bracketed view and its size conditions. The view is not null, because term() rejects unknown
// names and null entries.
struct Term {
    View* view;
    std::vector<Predicate> size;
};

// Recursive descent over the text: each method starts at pos_, consumes what it recognises and
// leaves pos_ behind it. Errors throw, so callers need no checks. One parser reads one format, as
// pos_ starts at 0 and moves only forward.
class Parser {
public:
    Parser(const std::string& format, const std::map<std::string, double>& metrics,
           const std::map<std::string, std::shared_ptr<View>>& views)
        : format_(format), metrics_(metrics), views_(views) {}

    // Reads the whole text before building, so a syntax error throws before a constraint is made.
    // "H:|-8-[a(>=44)]-[b]|" gives, in this order, a.leading = edge.leading + 8, a.width >= 44,
    // b.leading = a.trailing + 8 and edge.trailing = b.trailing + 0. Without a prefix the format
    // is horizontal.
    Constraints parse(std::uint32_t options) {
        bool vertical = false;
        if (format_.starts_with("V:")) {
            vertical = true;
            pos_ = 2;
        } else if (format_.starts_with("H:")) {
            pos_ = 2;
        }
        const LayoutAttribute lead = vertical ? LayoutAttribute::top : LayoutAttribute::leading;
        const LayoutAttribute trail = vertical ? LayoutAttribute::bottom : LayoutAttribute::trailing;
        const LayoutAttribute size = vertical ? LayoutAttribute::height : LayoutAttribute::width;

        std::optional<Connection> toLeadingEdge;
        if (accept('|')) toLeadingEdge = connection();
        // At least one view is required, which is what makes front() and back() valid further
        // down.
        std::vector<Term> terms{term()};
        std::vector<Connection> between;
        std::optional<Connection> toTrailingEdge;
        while (!atEnd()) {
            // What a connection belongs to shows only after it: the closing edge if '|' follows,
            // else the gap before the next view. So between[i] joins terms[i] and terms[i + 1],
            // and there is one gap fewer than there are views.
            Connection next = connection();
            if (accept('|')) {
                toTrailingEdge = next;
                break;
            }
            between.push_back(next);
            terms.push_back(term());
        }
        if (!atEnd()) fail("text after the closing '|'");

        Constraints result;
        // Builds a = b + constant, or <= or >= by the relation, with multiplier 1. A null b means
        // a plain constant, so the second item stays empty and its attribute is notAnAttribute.
        auto add = [&](View* a, LayoutAttribute aAttribute, const Predicate& p, View* b, LayoutAttribute bAttribute) {
            std::optional<LayoutItem> second;
            if (b) second = LayoutItem{b};
            auto c =
                std::make_shared<LayoutConstraint>(LayoutItem{a}, aAttribute, p.relation, second,
                                                   b ? bAttribute : LayoutAttribute::notAnAttribute, 1, p.constant);
            c->setPriority(p.priority);
            result.push_back(c);
        };
        // Turns each form of connection into a list, so the loops below treat them alike: written
        // predicates as they are, otherwise a single required-by-default equality with the
        // standard space or 0.
        auto spacing = [](const Connection& c, double standard) {
            if (!c.predicates.empty()) return c.predicates;
            return std::vector<Predicate>{{LayoutRelation::equal, nullptr, c.standard ? standard : 0, 1000}};
        };

        if (toLeadingEdge) {
            View* edge = superviewOf(terms.front().view);
            for (const auto& p : spacing(*toLeadingEdge, kStandardSuperviewSpace)) {
                add(terms.front().view, lead, p, edge, lead);
            }
        }
        for (size_t i = 0; i < terms.size(); ++i) {
            for (const auto& p : terms[i].size) add(terms[i].view, size, p, p.view, size);
            if (i + 1 < terms.size()) {
                for (const auto& p : spacing(between[i], kStandardSiblingSpace)) {
                    // The later view comes first, so a positive constant opens a gap and a
                    // negative one, which only a metric can supply, makes the views overlap.
                    add(terms[i + 1].view, lead, p, terms[i].view, trail);
                }
            }
        }
        if (toTrailingEdge) {
            View* edge = superviewOf(terms.back().view);
            for (const auto& p : spacing(*toTrailingEdge, kStandardSuperviewSpace)) {
                // The edge comes first here, the reverse of the leading side, so that a positive
                // constant still insets the view: with "-20-|" and an edge at 300 the view ends at
                // 280.
                add(edge, trail, p, terms.back().view, trail);
            }
        }
        addAlignments(terms, options, result);
        return result;
    }

private:
    [[noreturn]] void fail(const std::string& what) const {
        throw std::invalid_argument("visual format \"" + format_ + "\": " + what + " at " + std::to_string(pos_));
    }
    bool atEnd() const { return pos_ >= format_.size(); }
    // Past the end this answers '\0', which is no character of the grammar, so accept() and the
    // lookahead checks need no bounds test.
    char peek() const { return atEnd() ? '\0' : format_[pos_]; }
    bool accept(char c) {
        if (peek() != c) return false;
        ++pos_;
        return true;
    }
    void expect(char c) {
        if (!accept(c)) fail(std::string("expected '") + c + "'");
    }

    // Checked only once the text has been read, so a view without a superview is an error just
    // when the format uses '|'.
    View* superviewOf(View* view) const {
        if (!view->superview()) fail("'|' needs " + view->layoutName() + " to have a superview");
        return view->superview();
    }

    // Takes the longest run of letters, digits and underscores, and fails on an empty one. The
    // cast matters because isalnum is undefined for negative char values.
    std::string name() {
        const size_t start = pos_;
        while (!atEnd() && (std::isalnum(static_cast<unsigned char>(peek())) || peek() == '_')) ++pos_;
        if (start == pos_) fail("expected a name or a number");
        return format_.substr(start, pos_ - start);
    }

    // Answers nothing, with pos_ unmoved, when no digit or dot is next, so the caller can try a
    // name instead. Signs are not read, since '-' delimits connections.
    std::optional<double> number() {
        const size_t start = pos_;
        while (!atEnd() && (std::isdigit(static_cast<unsigned char>(peek())) || peek() == '.')) ++pos_;
        if (start == pos_) return std::nullopt;
        try {
            return std::stod(format_.substr(start, pos_ - start));
        } catch (const std::exception&) {
            fail("bad number");
        }
    }

    double metricOrNumber() {
        if (auto value = number()) return *value;
        const std::string key = name();
        const auto found = metrics_.find(key);
        if (found == metrics_.end()) fail("unknown metric " + key);
        return found->second;
    }

    // Reads an optional relation, a value and an optional "@priority". Numbers are tried before
    // names, so a metric whose name starts with a digit cannot be reached.
    Predicate predicate(bool viewsAllowed) {
        Predicate p;
        if (format_.compare(pos_, 2, "==") == 0) {
            pos_ += 2;
        } else if (format_.compare(pos_, 2, "<=") == 0) {
            p.relation = LayoutRelation::lessThanOrEqual;
            pos_ += 2;
        } else if (format_.compare(pos_, 2, ">=") == 0) {
            p.relation = LayoutRelation::greaterThanOrEqual;
            pos_ += 2;
        }
        if (auto value = number()) {
            p.constant = *value;
        } else {
            const std::string key = name();
            // Metrics are looked up first, so a metric hides a view of the same name.
            if (const auto metric = metrics_.find(key); metric != metrics_.end()) {
                p.constant = metric->second;
            } else if (const auto view = views_.find(key); viewsAllowed && view != views_.end()) {
                p.view = view->second.get();
            } else {
                fail("unknown " + std::string(viewsAllowed ? "view or metric " : "metric ") + key);
            }
        }
        if (accept('@')) p.priority = static_cast<float>(metricOrNumber());
        return p;
    }

    // Parentheses allow several comma-separated predicates, each becoming its own constraint:
    // "(>=44,<=100)" bounds a size from both sides. Without them exactly one is read, as in "-8-".
    // An empty "()" fails in name().
    std::vector<Predicate> predicateList(bool viewsAllowed) {
        std::vector<Predicate> list;
        if (accept('(')) {
            do list.push_back(predicate(viewsAllowed));
            while (accept(','));
            expect(')');
        } else {
            list.push_back(predicate(viewsAllowed));
        }
        return list;
    }

    Connection connection() {
        Connection c;
        if (!accept('-')) return c;
        // A view or an edge right after the dash means the bare form, whose single dash is already
        // consumed. Otherwise predicates follow and a second dash must close them.
        if (peek() == '[' || peek() == '|') {
            c.standard = true;
            return c;
        }
        c.predicates = predicateList(false);
        expect('-');
        return c;
    }

    Term term() {
        expect('[');
        const std::string key = name();
        const auto found = views_.find(key);
        if (found == views_.end() || !found->second) fail("unknown view " + key);
        View* view = found->second.get();
        // Gives the view its format name for messages, unless it already has a name without '<'.
        // This happens while reading, so the name stays even if the rest of the format fails.
        if (view->layoutName().empty() || view->layoutName().find('<') != std::string::npos) view->setLayoutName(key);
        Term t{view, {}};
        if (peek() == '(') t.size = predicateList(true);
        expect(']');
        return t;
    }

    // Ties each view to the one before it for every alignment bit set, so three views give two
    // constraints per bit and a single view none.
    static void addAlignments(const std::vector<Term>& terms, std::uint32_t options, Constraints& result) {
        static const std::pair<FormatOptions, LayoutAttribute> kinds[] = {
            {kAlignAllLeft, LayoutAttribute::left},
            {kAlignAllRight, LayoutAttribute::right},
            {kAlignAllTop, LayoutAttribute::top},
            {kAlignAllBottom, LayoutAttribute::bottom},
            {kAlignAllLeading, LayoutAttribute::leading},
            {kAlignAllTrailing, LayoutAttribute::trailing},
            {kAlignAllCenterX, LayoutAttribute::centerX},
            {kAlignAllCenterY, LayoutAttribute::centerY},
            {kAlignAllLastBaseline, LayoutAttribute::lastBaseline},
            {kAlignAllFirstBaseline, LayoutAttribute::firstBaseline},
        };
        for (const auto& [option, attribute] : kinds) {
            if ((options & option) == 0) continue;
            for (size_t i = 1; i < terms.size(); ++i) {
                result.push_back(std::make_shared<LayoutConstraint>(LayoutItem{terms[i].view}, attribute,
                                                                    LayoutRelation::equal,
                                                                    LayoutItem{terms[i - 1].view}, attribute, 1, 0));
            }
        }
    }

    // References, not copies: the arguments must outlive the parser.
    const std::string& format_;
    const std::map<std::string, double>& metrics_;
    const std::map<std::string, std::shared_ptr<View>>& views_;
    size_t pos_ = 0;
};

}  // namespace

Constraints LayoutConstraint::constraints(const std::string& visualFormat, std::uint32_t options,
                                          const std::map<std::string, double>& metrics,
                                          const std::map<std::string, std::shared_ptr<View>>& views) {
    return Parser(visualFormat, metrics, views).parse(options);
}

void LayoutConstraint::activateFormats(std::initializer_list<std::string> visualFormats,
                                       const std::map<std::string, std::shared_ptr<View>>& views,
                                       const std::map<std::string, double>& metrics, std::uint32_t options) {
    // Each format is activated before the next is parsed, so when one throws, those ahead of it
    // stay active.
    for (const auto& format : visualFormats) activate(constraints(format, options, metrics, views));
}

}  // namespace platform::ui
