#include "workbench/WindowPlacement.h"

#include "workbench/FrameExtents.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <optional>
#include <vector>

namespace bytebench {

namespace {

// Qt reports a frame only while the window manager frames the window: not before the
// first map, and not after a hide, when the window manager gives the window back
// unframed, at its frame's corner. While the window manager is still building the frame
// Qt may work one out from a frame window not yet grown around the client: a frame
// that does not hold the client area is none.
bool frameKnown(const QWidget* w)
{
    const QRect frame = w->frameGeometry();
    return frame != w->geometry() && frame.contains(w->geometry());
}

// How long a window about to be shown waits for the window manager to say what frame it
// will get. The answer takes a few milliseconds; without one the frame is guessed, and
// the place corrected once the window is framed.
constexpr int kFrameAnswerWait = 250;

QMargins marginsOf(const QWidget* w)
{
    const QRect f = w->frameGeometry();
    const QRect g = w->geometry();
    return {g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom()};
}

QSize clientSize(QSize outer, QMargins m)
{
    return outer.shrunkBy(m).expandedTo(QSize(1, 1));
}

QMargins expectedMargins(const QWidget* w);

// Moves the frame's corner to p. A window not yet made takes the position as its frame's
// (Qt asks the window manager for that when it maps it); a made window that is not
// framed now is asked the same through its native window, which then places it so on
// its next map; a framed one is moved by its client area, which Qt works out from the
// frame.
void moveFrame(QWidget* w, QPoint p)
{
    QWindow* native = w->testAttribute(Qt::WA_WState_Created) ? w->windowHandle() : nullptr;
    w->move(p);
    if (native && !native->isVisible() && !frameKnown(w))
        native->setFramePosition(p);
}

// Watches one placed window: remembers its frame whenever it is framed, and keeps what
// was asked of it while its frame was not known. The request is applied again when the
// window is shown (with the best guess of the frame by then) and once more, exactly, as
// soon as the window is framed; then it is done.
class FrameWatch : public QObject {
public:
    explicit FrameWatch(QWidget* window) : QObject(window), window_(window), poll_(new QTimer(this))
    {
        window->installEventFilter(this);
        // The frame may become known without an event of the window's own: it is also
        // looked for every 25 ms during the three seconds after the window is shown.
        poll_->setInterval(25);
        connect(poll_, &QTimer::timeout, this, [this] {
            if (!pending() || ++polls_ > 120)
                poll_->stop();
            else
                framed();
        });
    }

    static FrameWatch* of(const QWidget* w)
    {
        // No meta-object of its own, so no findChild: that would match any child.
        for (QObject* child : w->children()) {
            if (auto* watch = dynamic_cast<FrameWatch*>(child))
                return watch;
        }
        return nullptr;
    }
    static FrameWatch& ensure(QWidget* w)
    {
        FrameWatch* watch = of(w);
        return watch ? *watch : *new FrameWatch(w);
    }

    std::optional<QPoint> topLeft;
    std::optional<QPoint> bottomRight;
    std::optional<QSize> outerSize;
    std::optional<QMargins> lastFrame;

    bool pending() const { return topLeft || bottomRight || outerSize; }
    void clear()
    {
        topLeft.reset();
        bottomRight.reset();
        outerSize.reset();
    }

    // The outer place the window has while not framed, with the frame taken as m: the one
    // asked for while one is pending; otherwise its client area, whose corner is the
    // frame's (the window manager puts it there when it gives the window back).
    // A request no longer counts once the window was resized or moved by other means
    // (without a window manager nothing ever frames it).
    QRect unframed(QMargins m) const { return asked(m, window_->size() == placedSize_, window_->pos() == placedAt_); }

    // The place asked for, with the frame taken as m; without the size or the corner
    // asked for when that no longer counts.
    QRect asked(QMargins m, bool sizeCounts = true, bool cornerCounts = true) const
    {
        const bool sized = outerSize && sizeCounts;
        const bool moved = !cornerCounts;
        const QSize size = sized ? *outerSize : window_->size().grownBy(m);
        QPoint corner = window_->pos();
        if (bottomRight && !moved)
            corner = *bottomRight - QPoint(size.width(), size.height());
        else if (topLeft && !moved)
            corner = *topLeft;
        return {corner, size};
    }

    // A window never framed whose native window exists is about to be shown (the main
    // window places itself while it is being shown): the window manager is asked, once,
    // what frame it will get.
    void askForFrame()
    {
        if (askedForFrame_ || lastFrame || frameKnown(window_) || !window_->windowHandle() ||
            !window_->windowHandle()->handle())
            return;
        askedForFrame_ = true;
        askFrameExtents(window_, kFrameAnswerWait);
    }

    // Called after every placement, to tell later changes from ours.
    void placed()
    {
        placedSize_ = window_->size();
        placedAt_ = window_->pos();
    }

    void apply(QMargins m)
    {
        applying_ = true;
        // The window manager may have put the window elsewhere in the meantime (a
        // frame-less corner): the request stands as it was made.
        const QRect place = asked(m);
        if (outerSize)
            window_->resize(clientSize(place.size(), m));
        if (topLeft || bottomRight)
            moveFrame(window_, place.topLeft());
        placed();
        applying_ = false;
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (applying_)
            return false;
        switch (event->type()) {
        case QEvent::Show:
            // Sent before the window is mapped, with its native window and its size
            // hints made: the window manager can say what frame it will put around it.
            askForFrame();
            if (pending()) {
                apply(expectedMargins(window_));
                polls_ = 0;
                poll_->start();
            }
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowActivate:
        case QEvent::UpdateRequest: framed(); break;
        default: break;
        }
        return false;
    }

    void framed()
    {
        if (applying_ || !window_->isVisible() || !frameKnown(window_))
            return;
        lastFrame = marginsOf(window_);
        if (!pending())
            return;
        // The window manager's answers come in pieces (the frame's extents, then the
        // position of the framed window): the request is done only once the frame stands
        // exactly where it was asked. A frame that is still moving is looked at again
        // later; one that has settled elsewhere is asked again, a few times at most (a
        // window manager may keep the window where it wants it).
        const QRect frame = window_->frameGeometry();
        if (frame == asked(*lastFrame) || framedTries_ >= kMaxFramedTries) {
            clear();
            framedTries_ = 0;
            lastSeen_.reset();
        } else if (lastSeen_ != frame) {
            lastSeen_ = frame;
        } else {
            ++framedTries_;
            lastSeen_.reset();
            apply(*lastFrame);
        }
    }

private:
    QWidget* window_;
    bool applying_ = false;
    bool askedForFrame_ = false;
    QSize placedSize_;
    QPoint placedAt_;
    QTimer* poll_;
    int polls_ = 0;
    static constexpr int kMaxFramedTries = 8;
    int framedTries_ = 0;
    std::optional<QRect> lastSeen_; // the frame at the last look, while it may still move
};

// The frame the window has, or will most likely get: its own, now or when last framed,
// or as the window manager said it would be before the window was first shown (once a
// window was framed that word is not needed; it may even be a frame of nothing after a
// hide); else that of the window it belongs to (the tool windows all belong to the main
// window), which differs where a window cannot be resized (no grip along the bottom).
QMargins expectedMargins(const QWidget* w)
{
    if (frameKnown(w))
        return marginsOf(w);
    const FrameWatch* watch = FrameWatch::of(w);
    if (watch && watch->lastFrame)
        return *watch->lastFrame;
    if (const std::optional<QMargins> announced = announcedFrameExtents(w))
        return *announced;
    if (const QWidget* parent = w->parentWidget()) {
        const QWidget* owner = parent->window();
        if (frameKnown(owner))
            return marginsOf(owner);
        const FrameWatch* ownerWatch = FrameWatch::of(owner);
        if (ownerWatch && ownerWatch->lastFrame)
            return *ownerWatch->lastFrame;
    }
    return {};
}

// The watch of a window about to be placed; with its old request dropped when the window
// is framed now, as the new place is then applied exactly at once.
FrameWatch& watchFor(QWidget* w)
{
    FrameWatch& watch = FrameWatch::ensure(w);
    watch.clear();
    watch.askForFrame();
    return watch;
}

std::vector<ScreenRect> screenAreas()
{
    std::vector<ScreenRect> areas;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect a = screen->availableGeometry();
        areas.push_back({a.x(), a.y(), a.width(), a.height()});
    }
    return areas;
}

} // namespace

QRect outerGeometry(const QWidget* window)
{
    if (frameKnown(window))
        return window->frameGeometry();
    if (const FrameWatch* watch = FrameWatch::of(window))
        return watch->unframed(expectedMargins(window));
    return window->frameGeometry();
}

QRect outerGeometryToStore(QWidget* window)
{
    const FrameWatch* watch = FrameWatch::of(window);
    if (frameExtentsCanBeAsked() && !frameKnown(window) && !(watch && watch->lastFrame) &&
        !announcedFrameExtents(window)) {
        window->winId();
        askFrameExtents(window, kFrameAnswerWait);
    }
    return outerGeometry(window);
}

void setOuterGeometry(QWidget* window, const QRect& outer)
{
    FrameWatch& watch = watchFor(window);
    if (!frameKnown(window)) {
        watch.topLeft = outer.topLeft();
        watch.outerSize = outer.size();
    }
    // A framed window is moved both before and after the resize: on some platforms a
    // resize takes the position Qt had before the move went through. One not framed is
    // moved only after it, or the resize would undo the frame placement asked of it.
    if (frameKnown(window))
        moveFrame(window, outer.topLeft());
    window->resize(clientSize(outer.size(), expectedMargins(window)));
    moveFrame(window, outer.topLeft());
    watch.placed();
}

void setOuterPosition(QWidget* window, QPoint topLeft)
{
    FrameWatch& watch = watchFor(window);
    if (!frameKnown(window))
        watch.topLeft = topLeft;
    moveFrame(window, topLeft);
    watch.placed();
}

void setOuterBottomRight(QWidget* window, QPoint corner)
{
    FrameWatch& watch = watchFor(window);
    if (!frameKnown(window))
        watch.bottomRight = corner;
    const QSize outer = window->size().grownBy(expectedMargins(window));
    moveFrame(window, corner - QPoint(outer.width(), outer.height()));
    watch.placed();
}

void widenOuter(QWidget* window, int fromWidth, int delta)
{
    FrameWatch* watch = FrameWatch::of(window);
    if (watch && watch->outerSize)
        watch->outerSize->rwidth() += delta;
    window->resize(fromWidth + delta, window->height());
    if (watch)
        watch->placed();
}

QRect reachablePlace(const QWidget* window, const ScreenRect& stored)
{
    const QMargins m = expectedMargins(window);
    const QSize minimum =
        window->minimumSize().expandedTo(window->minimumSizeHint()).expandedTo(kSmallestClient).grownBy(m);
    const ScreenRect r = ontoVisibleScreen(stored, minimum, screenAreas());
    return {r.left, r.top, r.width, r.height};
}

QPoint ontoVisibleScreen(QPoint stored, QSize size)
{
    const ScreenRect r = ontoVisibleScreen({stored.x(), stored.y(), size.width(), size.height()}, size, screenAreas());
    return {r.left, r.top};
}

} // namespace bytebench
