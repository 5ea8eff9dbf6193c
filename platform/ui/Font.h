#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "platform/ui/Traits.h"

namespace platform::ui {

enum class FontWeight { regular, bold };

// The text styles whose sizes follow the user's text size.
enum class TextStyle { body, title1, title2, title3 };

// A font face at a size. Fonts made by FontMetrics remember their style and unscaled size, so text
// that adjusts to the content size category can scale them again.
class Font {
public:
    static Font system(double pointSize, FontWeight weight = FontWeight::regular);
    // A registered face by name; nothing when no face of that name is registered.
    static std::optional<Font> named(const std::string& name, double pointSize);

    const std::string& name() const { return name_; }
    double pointSize() const { return pointSize_; }
    FontWeight weight() const { return weight_; }
    bool isSystem() const { return system_; }
    Font withSize(double pointSize) const;

    // Text measurement of the stand-in: every character half an em wide, lines 1.2 em high.
    double lineHeight() const { return pointSize_ * 1.2; }
    double estimatedWidth(const std::string& text) const;

    // Set by FontMetrics: the style and size it scaled.
    std::optional<TextStyle> scalingStyle() const { return scalingStyle_; }
    double unscaledSize() const { return unscaledSize_; }

    bool operator==(const Font&) const = default;

private:
    friend class FontMetrics;
    Font(std::string name, double pointSize, FontWeight weight, bool system);
    std::string name_;
    double pointSize_;
    FontWeight weight_;
    bool system_;
    std::optional<TextStyle> scalingStyle_;
    double unscaledSize_;
};

// Scales fonts and lengths for the user's text size, as the sizes of one text style grow.
class FontMetrics {
public:
    explicit FontMetrics(TextStyle style = TextStyle::body) : style_(style) {}
    static FontMetrics defaultMetrics() { return FontMetrics(TextStyle::body); }

    Font scaledFont(const Font& font) const;
    Font scaledFont(const Font& font, const TraitCollection& traits) const;
    double scaledValue(double value) const;
    double scaledValue(double value, const TraitCollection& traits) const;
    // The style's size at a category divided by its size at the default category (large).
    double factor(ContentSizeCategory category) const;

private:
    TextStyle style_;
};

// Font files registered with the process, by face name (the face's PostScript name).
class FontRegistry {
public:
    static FontRegistry& shared();

    // Reads the file with FreeType and registers its face. False when the file is not a font or a
    // face of that name is registered already (then `message` says so).
    bool registerFontFile(const std::filesystem::path& path, std::string* message = nullptr);
    bool isRegistered(const std::string& name) const;
    std::optional<std::filesystem::path> fileOfFace(const std::string& name) const;
    // Forgets every face, for tests.
    void clear();

private:
    mutable std::mutex mutex_;
    std::map<std::string, std::filesystem::path> faces_;
};

}  // namespace platform::ui
