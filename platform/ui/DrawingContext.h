#pragma once
// Where a view draws its content (View::draw): the picture's cairo context, in the view's points (its
// bounds). Only sources that draw include cairo's header, so views stay free of it.

typedef struct _cairo cairo_t;

namespace platform::ui {

class DrawingContext {
public:
    explicit DrawingContext(cairo_t* cairo) : cairo_(cairo) {}
    cairo_t* cairo() const { return cairo_; }

private:
    cairo_t* cairo_;
};

}  // namespace platform::ui
