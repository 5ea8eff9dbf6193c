// The POI detail page's cells: brand addresses joined to the operator's site, brand images over
// loopback TLS (stored once, only when they are images, shown only on the cell still showing that
// POI), links opened only through the application's opener, and server text shown plain.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "BrandImageSite.h"
#include "RecordingAnalytics.h"
#include "Analytics/_IndoorAnalytics.h"
#include "FixtureAirports.h"
#include "Model/_Poi.h"
#include "ViewControllers/Shared/BrandAddress.h"
#include "ViewControllers/MoreInfoPoiViewControllers/Views/InfoTVCell.h"
#include "ViewControllers/MoreInfoPoiViewControllers/Views/LinkTViewCell.h"
#include "ViewControllers/MoreInfoPoiViewControllers/Views/MainPoiCell.h"
#include "platform/foundation/DeviceState.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/network/URLSession.h"

namespace palvexa {
namespace {

using platform::Value;

// Drives the detail page's cells directly, without a page or a window, and looks at what they
// leave behind: opened addresses, analytics events, label texts, stored images and the server's
// request list. Opener and analytics sink are process-wide, so the fixture puts recorders in their
// place and takes them out again. Work the cells queue runs only when a test advances the store's
// executor; the image tests also wait for the network session and the import context before they
// look. The address tests need none of this and compare plain texts.
constexpr const char* kSite = "https://www.operator.invalid";

std::string address(const std::string& text) {
    const auto url = brandAddress(text, kSite);
    return url ? url->absoluteString() : "<none>";
}

TEST(BrandAddress, RelativeTextsStayOnTheOperatorsSite) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"https://brand.test/logo.png", "https://brand.test/logo.png"},
        {"http://brand.test/logo.png", "http://brand.test/logo.png"},
        {"brands/logo.png", "https://www.operator.invalid/brands/logo.png"},
        {"/brands/logo.png", "https://www.operator.invalid/brands/logo.png"},
        {"//evil.test/logo.png", "https://www.operator.invalid/evil.test/logo.png"},
        {"@evil.test/x", "https://www.operator.invalid/%40evil.test/x"},
        {"../../etc/passwd", "https://www.operator.invalid/etc/passwd"},
        {"a?b=1#c", "https://www.operator.invalid/a%3Fb%3D1%23c"},
        {"HTTPS://brand.test/", "https://www.operator.invalid/HTTPS%3A/brand.test"},  // the prefix is case-sensitive
        {"http://", "<none>"},
        {"https://bad host/", "<none>"},
    };
    for (const auto& c : cases) EXPECT_EQ(address(c.text), c.expected) << c.text;
    EXPECT_FALSE(brandImageAddress("http://brand.test/logo.png", kSite)) << "images come over https only";
    EXPECT_TRUE(brandImageAddress("brands/logo.png", kSite));
    // The scheme is judged on the joined address, so a relative text is refused too when the site
    // itself is on http.
    EXPECT_FALSE(brandImageAddress("brands/logo.png", "http://www.operator.invalid"));
}

using testing::RecordingAnalytics;

// Holds a store with an import and a view context, whose executor stands for the main queue's
// work, together with the two recorders. Registration in the constructor and removal in the
// destructor must stay paired, or a later test would report into this one's recorders.
class DetailCellsTest : public ::testing::Test {
protected:
    testing::StoredAirportsStore store;
    std::shared_ptr<platform::RecordingURLOpener> opener = std::make_shared<platform::RecordingURLOpener>();
    std::shared_ptr<RecordingAnalytics> analytics = std::make_shared<RecordingAnalytics>();

    DetailCellsTest() {
        platform::Application::shared().setURLOpener(opener);
        _IndoorAnalytics::registerSink(analytics);
    }
    ~DetailCellsTest() override {
        _IndoorAnalytics::registerSink(nullptr);
        platform::Application::shared().setURLOpener(nullptr);
    }

    // Inserts and saves on the import context, then returns the view context's object for the same
    // objectID, which is the one to hand to a cell. The ASSERT inside the block leaves only the
    // block, not the test. The idPoi is 77 for all of them, so two POIs in one test differ by
    // objectID, not by idPoi.
    std::shared_ptr<_Poi> poi(const std::string& name) {
        std::shared_ptr<_Poi> made;
        store.importContext->performAndWait([&] {
            made = _Poi::insertInto(*store.importContext);
            made->pat_nombre = name;
            made->idPoi = 77;
            ASSERT_TRUE(store.importContext->save());
        });
        return std::dynamic_pointer_cast<_Poi>(store.view->existingObject(made->objectID()));
    }

    // Returns the address that this one press opened, or an empty text if it opened none. The
    // recorder keeps its list across calls, hence the count taken before the press: without it a
    // refused link would return the previous case's address.
    std::string pressed(LinkTViewCell::Kind kind, const std::string& link) {
        LinkTViewCell cell;
        cell.configureAs(kind);
        cell.link = link;
        cell.poiID = 12;
        cell.poiName = "Café Ñandú";
        const auto before = opener->opened().size();
        cell.buttonPressed();  // a bare cell in no window: no finger reaches it
        // Runs what the press has queued without moving the clock; the opener's list is read only
        // after that.
        store.executor.advanceBy(0);
        const auto opened = opener->opened();
        return opened.size() > before ? opened.back() : "";
    }
};

// A web link needs its http or https scheme written out, so even "brand.test" opens nothing. A
// mail link must be one bare address: a comma, "?", "&", "%" or line break could add recipients or
// header fields to the mailto address, and the whole text is then refused, not trimmed.
TEST_F(DetailCellsTest, LinksOpenOnlyPlainWebPagesAndOneMailAddressThroughTheOpener) {
    using Kind = LinkTViewCell::Kind;
    const struct {
        Kind kind;
        const char* link;
        const char* opened;
    } cases[] = {
        {Kind::web, "https://brand.test/page", "https://brand.test/page"},
        {Kind::web, "http://brand.test/page", "http://brand.test/page"},
        {Kind::web, "javascript:alert(1)", ""},
        {Kind::web, "file:///etc/passwd", ""},
        {Kind::web, "tel:+34911234567", ""},
        {Kind::web, "brand.test", ""},
        {Kind::mail, "info@brand.test", "mailto:info@brand.test"},
        {Kind::mail, "info@brand.test?bcc=all@else.test", ""},
        {Kind::mail, "info@brand.test,other@else.test", ""},
        {Kind::mail, "info@brand.test\r\nBcc: all@else.test", ""},
        {Kind::mail, "info@brand.test&subject=x", ""},
        {Kind::mail, "info%40brand.test", ""},
        {Kind::mail, "not an address", ""},
        {Kind::subcategory, "Cafeterías", ""},
    };
    for (const auto& c : cases) {
        analytics->events.clear();
        EXPECT_EQ(pressed(c.kind, c.link), c.opened) << c.link;
        // Fatal, because front() below needs an event to be there.
        ASSERT_EQ(analytics->events.size(), 1u) << "reported also when nothing opens: " << c.link;
        const auto& [name, parameters] = analytics->events.front();
        EXPECT_EQ(name, "palvexa_poi_link");
        // The event carries the address that was opened, so a refused link is reported as an empty
        // text and its original wording does not reach analytics.
        EXPECT_EQ(*parameters.at("link").asString(), c.opened);
        EXPECT_EQ(*parameters.at("url").asString(), c.opened);
        // The name is reported in lower case and without accents: "Café Ñandú" becomes "cafe
        // nandu".
        EXPECT_EQ(*parameters.at("eventLabel").asString(), "cafe nandu");
        EXPECT_EQ(*parameters.at("idPoi").asInteger(), 12);
        EXPECT_EQ(*parameters.at("eventAction").asString(), c.kind == Kind::mail ? "enviar email" : "visitar web");
    }
    // A link never set differs from one that is refused: the refused one still sends its event,
    // this one sends none.
    LinkTViewCell unset;
    unset.configureAs(Kind::web);
    analytics->events.clear();
    unset.buttonPressed();  // a bare cell, as above
    EXPECT_TRUE(analytics->events.empty()) << "no link: nothing at all";
}

// The letters before the underscore do not settle the colour alone: pa_11 is amber while pa_13 is
// light blue. A POI without a category gets light blue as well.
TEST_F(DetailCellsTest, SubcategoryChipsTakeTheirFamilyColour) {
    const platform::ui::Color amber{1, 0.7804, 0.2078, 1};
    const auto lightBlue = platform::ui::Color::rgb255(142, 186, 229);
    EXPECT_EQ(LinkTViewCell::familyColor("pp_26"), amber);
    EXPECT_EQ(LinkTViewCell::familyColor("pa_11"), amber);
    EXPECT_EQ(LinkTViewCell::familyColor("pa_13"), lightBlue);
    EXPECT_EQ(LinkTViewCell::familyColor("pc_01"), lightBlue);
    EXPECT_EQ(LinkTViewCell::familyColor(std::nullopt), lightBlue);
    EXPECT_EQ(LinkTViewCell::familyColor("pop_1"), (platform::ui::Color{0, 0.3412, 0.651, 1}));
}

TEST_F(DetailCellsTest, ServerTextShowsPlainWithoutItsTags) {
    auto shown = poi("Café");
    shown->pat_descripcion_0 = std::string("<p>Hola</p>\nmundo <a href=\"javascript:x\">aquí</a>");
    MainPoiCell cell(store.importContext, kSite);
    cell.setPoi(shown);
    // In the first description a line break counts as a blank, so "</p>\nmundo" joins up as "Hola
    // mundo".
    EXPECT_EQ(cell.descriptionTextView->text(), "Hola mundo aquí");
    EXPECT_TRUE(cell.descriptionTextView->links().empty()) << "nothing of the server's markup becomes a link";

    // The POI's own address field is the one source of a link here, and it is joined to the
    // operator's site like other brand addresses.
    shown->pat_url = std::string("marcas/cafe");
    cell.setPoi(shown);
    const auto links = cell.descriptionTextView->links();
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].url, std::string(kSite) + "/marcas/cafe");

    // The same cell is reused, so this also shows that the first POI's text does not stay behind.
    auto second = poi("Tienda");
    second->pat_descripcion_1 = std::string("<b>Abierto</b>\ntodo el día");
    cell.setPoi(second);
    EXPECT_EQ(cell.descriptionTextView->text(), "Abierto\ntodo el día") << "the second description keeps its lines";

    InfoTVCell info;
    info.setTextClean("06:00<br>22:30");
    EXPECT_EQ(info.label->text(), "06:00 22:30");
}

// Brand images served over loopback TLS from the operator's site, whose address the cells are handed.
class BrandImagesTest : public DetailCellsTest {
protected:
    // Built after the base fixture's store and recorders and destroyed before them, so the server
    // is gone while the store still stands.
    testing::BrandImageSite site;

    std::shared_ptr<_Poi> branded(const std::string& brandText) {
        auto made = poi("Café Ñandú T1");
        made->pat_imagen_marca_0 = brandText;
        return made;
    }
    // Until the session has answered every request and the answers' work has run.
    void settle() {
        // The order follows the work: the requests end, the empty block waits its turn on the
        // delegate queue behind their handlers, the import context finishes its store work, and
        // the executor then runs what was queued for the cells. Looking earlier could miss an
        // image still on its way, and a test that expects none would pass too soon.
        ASSERT_TRUE(store.executor.runUntil([] { return platform::URLSession::shared()->allTasks().empty(); }));
        platform::URLSession::shared()->delegateQueue().sync([] {});
        store.importContext->performAndWait([] {});
        store.executor.advanceBy(0);
    }
    // Reads through the import context and by objectID, so the answer does not depend on what the
    // view context has loaded. An empty optional means no image was stored.
    std::optional<platform::Data> storedImage(const std::shared_ptr<_Poi>& shown) {
        std::optional<platform::Data> bytes;
        store.importContext->performAndWait([&] {
            bytes = std::dynamic_pointer_cast<_Poi>(store.importContext->existingObject(shown->objectID()))->img();
        });
        return bytes;
    }
};

TEST_F(BrandImagesTest, AnImageIsDownloadedOnceStoredAndThenReadFromTheStore) {
    const auto shown = branded("brands/logo.png");
    MainPoiCell cell(store.importContext, site.address());
    cell.setPoi(shown);
    // The space for the image is taken as soon as the POI is set, before any answer has come.
    EXPECT_EQ(cell.imageConstraints->constant(), MainPoiCell::kBrandImageSide);
    settle();
    ASSERT_NE(cell.imageBrand->image(), nullptr);
    ASSERT_TRUE(storedImage(shown));
    const auto png = testing::BrandImageSite::pngBytes();
    // The picture is drawn anew with the same size and colour as the served one, so the stored
    // bytes must match it exactly, not merely decode to a similar image.
    EXPECT_EQ(*storedImage(shown), platform::Data(png.begin(), png.end()));

    // Makes the view context read its objects afresh, so the second cell sees the image saved
    // through the import context.
    store.view->refreshAllObjects();
    MainPoiCell again(store.importContext, site.address());
    again.setPoi(shown);
    EXPECT_NE(again.imageBrand->image(), nullptr) << "from img, at once";
    settle();
    EXPECT_EQ(site.server.requests().size(), 1u) << "downloaded once";
}

TEST_F(BrandImagesTest, BytesThatAreNoImageOrTooManyAreNeitherShownNorStored) {
    // The text comes with status 200, so the status alone must not pass it as an image; the huge
    // answer is one byte over the cap, the smallest size that has to be refused.
    for (const char* path : {"brands/text.png", "brands/huge.png"}) {
        const auto shown = branded(path);
        MainPoiCell cell(store.importContext, site.address());
        cell.setPoi(shown);
        settle();
        EXPECT_EQ(cell.imageBrand->image(), nullptr) << path;
        EXPECT_FALSE(storedImage(shown)) << path;
    }
    const auto plain = branded("http://127.0.0.1:1/logo.png");
    MainPoiCell cell(store.importContext, site.address());
    cell.setPoi(plain);
    settle();
    for (const auto& request : site.server.requests())
        EXPECT_NE(request.path, "/logo.png") << "no request over plain http";
}

TEST_F(BrandImagesTest, ALateImageLandsOnlyOnTheCellStillShowingItsPoi) {
    const auto first = branded("brands/logo.png");
    const auto second = poi("Farmacia");
    MainPoiCell cell(store.importContext, site.address());
    // Both calls come before the executor runs again, so the first POI's answer can reach the cell
    // only after the second has taken its place. The second POI has no brand image, so a picture
    // in the cell could only be the first one's.
    cell.setPoi(first);
    cell.setPoi(second);  // reused before the image arrived
    settle();
    EXPECT_EQ(cell.imageBrand->image(), nullptr);
    EXPECT_TRUE(storedImage(first)) << "the first POI still keeps its image";
}

}  // namespace
}  // namespace palvexa
