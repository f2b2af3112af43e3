#include "platform/Align.h"

#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace {

constexpr const char* AlignProp = "tAlign";
constexpr const char* AnchorsProp = "tAnchors";
constexpr const char* AnchorRightProp = "tAnchorRight";
constexpr const char* AnchorBottomProp = "tAnchorBottom";

TAnchors AnchorsOf(const QWidget* W)
{
    const QVariant V = W->property(AnchorsProp);
    return V.isValid() ? V.toUInt() : (akLeft | akTop);
}

void RememberAnchorDistances(QWidget* W)
{
    const QWidget* P = W->parentWidget();
    if (!P)
        return;
    const TRect C = WidgetClientRect(P);
    W->setProperty(AnchorRightProp, C.Right - (W->x() + W->width()));
    W->setProperty(AnchorBottomProp, C.Bottom - (W->y() + W->height()));
}

void RealignParentOf(QWidget* W)
{
    if (W->parentWidget())
        AlignChildren(W->parentWidget(), WidgetClientRect(W->parentWidget()));
}

// Parents whose children are being laid out right now: a child's own children may still be
// laid out meanwhile, but a parent is never re-entered. A layout asked for during the pass (a
// resize handler changing a sibling) waits in pendingParents and runs right after it.
std::vector<const QWidget*> aligningParents;
std::vector<const QWidget*> pendingParents;
// Passes run for one request at most, so that handlers that resize on every pass end.
constexpr int MaxPasses = 8;

bool Listed(const std::vector<const QWidget*>& L, const QWidget* P) { return std::find(L.begin(), L.end(), P) != L.end(); }
void Unlist(std::vector<const QWidget*>& L, const QWidget* P) { L.erase(std::remove(L.begin(), L.end(), P), L.end()); }

bool IsAligning(const QWidget* P) { return Listed(aligningParents, P); }

// While a form builds its controls, the sizes of their parents are not final yet: anchored
// controls keep the bounds the build gives them and their distances are measured again,
// so the order in which a form sets sizes makes no difference.
bool IsBeingBuilt(const QWidget* P)
{
    const auto* C = dynamic_cast<const TAlignHost*>(P);
    return C && C->AlignBuilding();
}

void AlignPass(QWidget* Parent, TRect R, bool Measure);

// Lays Parent out, or queues the request when Parent is being laid out already.
void RunAlign(QWidget* Parent, TRect R, bool Measure)
{
    if (IsAligning(Parent)) {
        if (!Listed(pendingParents, Parent))
            pendingParents.push_back(Parent);
        return;
    }
    const QPointer<QWidget> Alive(Parent);
    aligningParents.push_back(Parent);
    for (int Pass = 0; Pass < MaxPasses && Alive; ++Pass) {
        Unlist(pendingParents, Parent);
        AlignPass(Parent, R, Measure || IsBeingBuilt(Parent));
        if (!Listed(pendingParents, Parent))
            break;
    }
    Unlist(pendingParents, Parent);
    Unlist(aligningParents, Parent);
}

} // namespace

TAlign WidgetAlign(const QWidget* W) { return static_cast<TAlign>(W->property(AlignProp).toInt()); }

TRect WidgetClientRect(const QWidget* W)
{
    if (const auto* C = dynamic_cast<const TAlignHost*>(W))
        return C->AlignClientRect();
    return Rect(0, 0, W->width(), W->height());
}

void SetWidgetAlign(QWidget* W, TAlign A)
{
    W->setProperty(AlignProp, static_cast<int>(A));
    RealignParentOf(W);
}

void SetWidgetAnchors(QWidget* W, TAnchors A)
{
    W->setProperty(AnchorsProp, A);
    RememberAnchorDistances(W);
}

void SetWidgetBounds(QWidget* W, int L, int T, int Width, int Height)
{
    const QWidget* P = W->parentWidget();
    const TRect C = P ? WidgetClientRect(P) : TRect{};
    W->setGeometry(L + C.Left, T + C.Top, std::max(Width, 0), std::max(Height, 0));
    RememberAnchorDistances(W);
    if (WidgetAlign(W) != alNone)
        RealignParentOf(W);
}

void AlignChildren(QWidget* Parent, TRect R) { RunAlign(Parent, R, false); }

void LayOutAfterBuild(QWidget* Root)
{
    RunAlign(Root, WidgetClientRect(Root), true);
    for (QObject* O : Root->children())
        if (auto* W = qobject_cast<QWidget*>(O); W && !W->isWindow())
            LayOutAfterBuild(W);
}

namespace {

void AlignPass(QWidget* Parent, TRect R, bool Measure)
{
    std::vector<QWidget*> ByKind[6];
    for (QObject* O : Parent->children()) {
        auto* W = qobject_cast<QWidget*>(O);
        if (!W || W->isWindow())
            continue;
        // A hidden control gives up its aligned place, but keeps following its anchors so that
        // it shows up in the right place.
        const TAlign A = WidgetAlign(W);
        if (A == alNone || !W->isHidden())
            ByKind[static_cast<int>(A)].push_back(W);
    }
    // Within one kind, the control nearest to its edge goes first, ties in creation order.
    std::stable_sort(ByKind[1].begin(), ByKind[1].end(), [](QWidget* A, QWidget* B) { return A->y() < B->y(); });
    std::stable_sort(ByKind[2].begin(), ByKind[2].end(), [](QWidget* A, QWidget* B) { return A->y() + A->height() > B->y() + B->height(); });
    std::stable_sort(ByKind[3].begin(), ByKind[3].end(), [](QWidget* A, QWidget* B) { return A->x() < B->x(); });
    std::stable_sort(ByKind[4].begin(), ByKind[4].end(), [](QWidget* A, QWidget* B) { return A->x() + A->width() > B->x() + B->width(); });

    const TRect Client = R;
    for (QWidget* W : ByKind[1]) {
        W->setGeometry(R.Left, R.Top, std::max(R.Width(), 0), W->height());
        R.Top += W->height();
    }
    for (QWidget* W : ByKind[2]) {
        W->setGeometry(R.Left, R.Bottom - W->height(), std::max(R.Width(), 0), W->height());
        R.Bottom -= W->height();
    }
    for (QWidget* W : ByKind[3]) {
        W->setGeometry(R.Left, R.Top, W->width(), std::max(R.Height(), 0));
        R.Left += W->width();
    }
    for (QWidget* W : ByKind[4]) {
        W->setGeometry(R.Right - W->width(), R.Top, W->width(), std::max(R.Height(), 0));
        R.Right -= W->width();
    }
    for (QWidget* W : ByKind[5])
        W->setGeometry(R.Left, R.Top, std::max(R.Width(), 0), std::max(R.Height(), 0));

    // Right and bottom anchors keep the distance to the parent's edges.
    for (QWidget* W : ByKind[0]) {
        const TAnchors A = AnchorsOf(W);
        if ((A & (akRight | akBottom)) == 0)
            continue;
        if (Measure) {
            RememberAnchorDistances(W);
            continue;
        }
        int L = W->x(), T = W->y(), Wd = W->width(), H = W->height();
        const int DR = W->property(AnchorRightProp).toInt();
        const int DB = W->property(AnchorBottomProp).toInt();
        if (A & akRight) {
            if (A & akLeft)
                Wd = std::max(0, Client.Right - DR - L);
            else
                L = Client.Right - DR - Wd;
        }
        if (A & akBottom) {
            if (A & akTop)
                H = std::max(0, Client.Bottom - DB - T);
            else
                T = Client.Bottom - DB - H;
        }
        W->setGeometry(L, T, Wd, H);
    }
}

} // namespace
