#pragma once
// The operator's web site on loopback TLS, serving brand images: a PNG of one colour at /brands/logo.png, bytes that
// are no image at /brands/text.png and bytes over the cap at /brands/huge.png. The shared session
// trusts its certificate while this lives.
#include <cairo.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "ViewControllers/Shared/BrandImage.h"
#include "platform/network/TrustedCertificates.h"
#include "platform/testing/TestServer.h"
#include "platform/ui/Color.h"

namespace palvexa::testing {

class BrandImageSite {
public:
    BrandImageSite() {
        platform::TrustedCertificates::useFileForTesting(identity().certificate);
        server.answer("GET", "/brands/logo.png", platform::ScriptedAnswer(200, pngBytes()));
        server.answer("GET", "/brands/text.png", platform::ScriptedAnswer(200, "<html>no image</html>"));
        server.answer("GET", "/brands/huge.png",
                      platform::ScriptedAnswer(200, std::string(BrandImageLimits::kMaximumBytes + 1, 'x')));
    }
    ~BrandImageSite() { platform::TrustedCertificates::useFileForTesting(std::nullopt); }
    BrandImageSite(const BrandImageSite&) = delete;
    BrandImageSite& operator=(const BrandImageSite&) = delete;

    static constexpr platform::ui::Color kColour{1, 0, 1, 1};

    std::string address() const { return server.baseUrl(); }

    static std::string pngBytes() {
        auto* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
        auto* cairo = cairo_create(surface);
        cairo_set_source_rgba(cairo, kColour.red, kColour.green, kColour.blue, kColour.alpha);
        cairo_paint(cairo);
        cairo_destroy(cairo);
        std::string bytes;
        cairo_surface_write_to_png_stream(
            surface,
            [](void* closure, const unsigned char* data, unsigned int length) {
                static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
                return CAIRO_STATUS_SUCCESS;
            },
            &bytes);
        cairo_surface_destroy(surface);
        return bytes;
    }

private:
    // One identity for the program: the shared session keeps the certificates it was first given.
    static const platform::TlsIdentity& identity() {
        struct Written {
            std::filesystem::path folder =
                std::filesystem::temp_directory_path() / ("palvexa-brand-" + std::to_string(::getpid()));
            platform::TlsIdentity identity =
                (std::filesystem::create_directories(folder), platform::TlsIdentity::selfSigned(folder));
            ~Written() { std::filesystem::remove_all(folder); }
        };
        static const Written written;
        return written.identity;
    }

public:
    platform::TestServer server{identity()};
};

}  // namespace palvexa::testing
