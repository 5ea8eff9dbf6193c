// The map view inside the interface kit: its frame at the screen's scale sizes what it draws, a
// simulated tap reaches the clicked marker's listener, and marker bitmaps come from kit images.
#include <cairo.h>

#include <gtest/gtest.h>

#include "platform/map/MapRenderer.h"
#include "platform/map/NTBitmapUtils.h"
#include "platform/map/NTMapView.h"
#include "platform/map/NTVectorLayer.h"
#include "platform/map/tests/ClickRecorder.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/testing/SimulatedUser.h"
#include "platform/ui/testing/UiTestSupport.h"

namespace platform {
namespace {

// PNG bytes of a square of one opaque colour, written by cairo.
std::vector<std::uint8_t> squarePng(int side, double r, double g, double b) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, r, g, b);
    cairo_paint(cr);
    // The context is done with once the paint is made, but the surface has to live until its
    // pixels are written below.
    cairo_destroy(cr);
    std::vector<std::uint8_t> bytes;
    // Captures nothing, so it can be passed as cairo's plain function pointer; the output vector
    // comes in through the closure argument. Cairo may call it several times, so each piece is
    // appended.
    auto append = [](void* closure, const unsigned char* data, unsigned int length) {
        auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
        out->insert(out->end(), data, data + length);
        return CAIRO_STATUS_SUCCESS;
    };
    cairo_surface_write_to_png_stream(surface, append, &bytes);
    cairo_surface_destroy(surface);
    return bytes;
}

// A 300 x 400 point map on a phone screen of scale 3, with one vector layer.
class MapInInterfaceKit : public ui::UiTest {
protected:
    // The members below are set up before this body runs, so the map and layer already exist here.
    MapInInterfaceKit() {
        map->setZoom(18, 0);
        map->getLayers()->add(layer);
    }

    // The position is in pixels of the map's own picture, not in points: at scale 3, (300, 900) is
    // 100 x 300 points in. It is converted with the map's present camera, and the marker is added
    // to the layer's source at once.
    std::shared_ptr<NTMarker> marker(const NTScreenPos& at, const std::string& name,
                                     std::shared_ptr<NTBitmap> bitmap = {}) {
        NTMarkerStyleBuilder style;
        style.setSize(20);
        style.setBitmap(std::move(bitmap));
        auto made = std::make_shared<NTMarker>(map->screenToMap(at), style.buildStyle());
        made->setMetaDataElement("name", NTVariant(name));
        source->add(made);
        return made;
    }

    // Declaration order matters: the source takes its projection from the map, and the layer takes
    // the source.
    std::shared_ptr<NTMapView> map = std::make_shared<NTMapView>(ui::Rect(20, 100, 300, 400));
    std::shared_ptr<NTLocalVectorDataSource> source =
        std::make_shared<NTLocalVectorDataSource>(map->getOptions()->getBaseProjection());
    std::shared_ptr<NTVectorLayer> layer = std::make_shared<NTVectorLayer>(source);
};

TEST_F(MapInInterfaceKit, DrawsItsBoundsInPixelsOfTheScreensScaleAsTheyChange) {
    auto container = std::make_shared<ui::View>(ui::Rect(0, 0, 340, 500));
    container->addSubview(map);
    window->addSubview(container);
    map->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
    // Renders afresh on each call, so it shows the size after the latest change of frame or scale.
    auto drawnSize = [&] {
        auto picture = MapRenderer::render(*map);
        return std::pair{picture->getWidth(), picture->getHeight()};
    };
    auto focusOnScreen = [&] {
        NTScreenPos focus = map->mapToScreen(map->getFocusPos());
        return std::pair{focus.getX(), focus.getY()};
    };
    // 300 x 400 points at scale 3 are 900 x 1200 pixels, with the focus in the middle.
    EXPECT_EQ(drawnSize(), std::pair(900, 1200));
    EXPECT_EQ(focusOnScreen(), std::pair(450.0, 600.0));

    // The container gains 100 points each way, from 340 x 500 to 440 x 600. The map takes up all
    // of it and becomes 400 x 500 points, or 1200 x 1500 pixels.
    container->setFrame({0, 0, 440, 600});  // the map grows with it by its mask
    EXPECT_EQ(drawnSize(), std::pair(1200, 1500));
    EXPECT_EQ(focusOnScreen(), std::pair(600.0, 750.0));

    ui::TraitCollection twoX;
    twoX.displayScale = 2;
    // The frame stays at 400 x 500 points; the change of scale alone must bring the picture to 800
    // x 1000 pixels and move the focus with it.
    ui::Screen::main().setTraitCollection(twoX);
    EXPECT_EQ(drawnSize(), std::pair(800, 1000));
    EXPECT_EQ(focusOnScreen(), std::pair(400.0, 500.0));
}

TEST_F(MapInInterfaceKit, ATapOnTheMapReachesTheTappedMarkersListenerOnTheKitQueue) {
    auto root = std::make_shared<ui::ViewController>();
    root->view()->addSubview(map);
    show(root);
    auto clicks = std::make_shared<ClickRecorder>(*map, true);
    layer->setVectorElementEventListener(clicks);
    marker({450, 600}, "centre");  // the tap lands on the view's centre: 150 x 200 points
    marker({100, 100}, "corner");

    // The tap is given in the window's points: the map's origin (20, 100) plus its centre (150,
    // 200) makes (170, 300).
    ASSERT_TRUE(ui::SimulatedUser::tap(*window, {170, 300}));
    EXPECT_TRUE(clicks->names.empty()) << "not before the kit's queue runs";
    executor.runUntilIdle();
    EXPECT_EQ(clicks->names, std::vector<std::string>{"centre"});
    EXPECT_TRUE(clicks->onKitQueue);
}

TEST_F(MapInInterfaceKit, MarkerBitmapsAreKitImagesDrawnWhereTheMarkersAre) {
    const ui::ImageRef image = ui::Image::fromData(squarePng(12, 0, 0.6, 0.2), 3);
    ASSERT_TRUE(image);
    auto bitmap = NTBitmapUtils::createBitmapFromUIImage(image);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->image(), image) << "the bitmap shares the image's pixels";
    // Counted in pixels; in points the image is 12 / 3 = 4 wide.
    EXPECT_EQ(bitmap->getWidth(), 12);
    // A null image gives a null bitmap.
    EXPECT_FALSE(NTBitmapUtils::createBitmapFromUIImage(nullptr));
    marker({300, 900}, "green", bitmap);

    platform::testing::ScratchFolder folder;
    const auto path = folder.path() / "marker.png";
    MapRenderer::writePNG(*MapRenderer::render(*map), path.string());
    const ui::ImageRef drawn = ui::Image::fromFile(path);
    ASSERT_TRUE(drawn);
    // The colour 0, 0.6, 0.2 in bytes is 0, 153, 51, or 00 99 33 in hex, behind an opaque alpha of
    // FF.
    EXPECT_EQ(drawn->pixel(300, 900), 0xFF009933u);
    // The style's size decides, not the bitmap's 12 pixels: 20 points * 3 = 60 pixels, so 30 to
    // each side. An offset of 25 is still inside and 35, checked next, is outside.
    EXPECT_EQ(drawn->pixel(300 + 25, 900 - 25), 0xFF009933u) << "20 points wide at scale 3";
    EXPECT_EQ(drawn->pixel(300 + 35, 900), 0xFFFFFFFFu);
    EXPECT_EQ(drawn->pixel(300, 300), 0xFFFFFFFFu);
}

TEST_F(MapInInterfaceKit, PicturesOfTheWindowShowTheMapWhereItsViewIs) {
    marker({300, 900}, "green",
           NTBitmapUtils::createBitmapFromUIImage(ui::Image::fromData(squarePng(12, 0, 0.6, 0.2), 3)));
    window->addSubview(map);
    const ui::ImageRef picture = ui::ViewRenderer::render(*window);
    // The marker sits 100 x 300 points into the map, which sits at 20 x 100 in the window.
    EXPECT_EQ(picture->pixel(120 * 3, 400 * 3), 0xFF009933u);
    // The map's corner is at pixel (60, 300); one pixel further in keeps the check off its very
    // edge.
    EXPECT_EQ(picture->pixel(20 * 3 + 1, 100 * 3 + 1), 0xFFFFFFFFu) << "the map's white ground";
    // Zero is fully transparent, which sets untouched window apart from the map's opaque white.
    EXPECT_EQ(picture->pixel(10, 10), 0u) << "nothing outside the map";
}

TEST_F(MapInInterfaceKit, TheWindowsPictureHoldsTheMapsOwnPicturePixelForPixel) {
    marker({300, 900}, "green",
           NTBitmapUtils::createBitmapFromUIImage(ui::Image::fromData(squarePng(12, 0, 0.6, 0.2), 3)));
    // Fractional pixel positions give the marker partly covered edges, so a shift or a second
    // resampling on the way into the window would change pixels.
    marker({450.5, 600.25}, "off the pixel grid");
    struct Case {
        std::string name;
        bool clipped;  // by a container that shows the map's top left 150 x 200 points
    };
    for (const Case& c : {Case{"on its own", false}, Case{"in a clipping container", true}}) {
        // The same map serves both rounds, so it is taken out of any earlier parent before it goes
        // into a new container.
        map->removeFromSuperview();
        // With the map at (20, 100), a container of 170 x 300 covers just the map's first 150 x
        // 200 points. Unclipped, the rest of the map must still show beyond it.
        auto container = std::make_shared<ui::View>(ui::Rect(0, 0, 170, 300));
        container->setClipsToBounds(c.clipped);
        window->addSubview(container);
        container->addSubview(map);
        const ui::ImageRef inWindow = ui::ViewRenderer::render(*window);
        const auto own = MapRenderer::render(*map);
        // Stops the test if the scale isn't 3, as the loops and offsets below rest on a picture
        // 900 pixels wide.
        ASSERT_EQ(own->getWidth(), 900);
        const ui::ImageRef& picture = own->image();
        int differing = 0, drawnOutside = 0;
        for (int y = 0; y < 1200; ++y) {
            for (int x = 0; x < 900; ++x) {
                // The map's origin (20, 100) times 3 is (60, 300) in the window's picture.
                const std::uint32_t shown = inWindow->pixel(60 + x, 300 + y);
                // The clip ends at 150 * 3 = 450 and 200 * 3 = 600 pixels; beyond that the window
                // must be left transparent.
                if (c.clipped && (x >= 450 || y >= 600)) {
                    drawnOutside += shown != 0;
                } else {
                    // The comparison adds 1 for a mismatch. Counting gives one result for all 900
                    // * 1200 pixels rather than a failure message for each.
                    differing += shown != picture->pixel(x, y);
                }
            }
        }
        EXPECT_EQ(differing, 0) << c.name;
        EXPECT_EQ(drawnOutside, 0) << c.name;
        EXPECT_EQ(inWindow->pixel(10, 10), 0u) << c.name << ": nothing outside the map";
        // Leaves the window empty, so the first container can't show in the next round's picture.
        container->removeFromSuperview();
    }
}

}  // namespace
}  // namespace platform
