#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

namespace veyra {

class SwipeRowScope;

// The rules of a row that slides sideways to reveal a pane of actions: how far it follows the
// finger, where it comes to rest on release, and when a slide far past the pane fires the pane's
// outermost action. Sliding towards the right reveals the start pane, towards the left the end
// pane; a side without actions does not move. Offsets are in the row's pixels (positive to the
// right); extents and the fire threshold are shares of the row's width.
class SwipePane : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Rows of one group close each other: opening one closes the open row of the same group.
    Q_PROPERTY(QString group READ group WRITE setGroup NOTIFY configChanged)
    // The item that slides; the scope it belongs to is found among its ancestors.
    Q_PROPERTY(QQuickItem* row READ row WRITE setRow NOTIFY configChanged)
    Q_PROPERTY(double width READ width WRITE setWidth NOTIFY configChanged)
    Q_PROPERTY(double startExtent READ startExtent WRITE setStartExtent NOTIFY configChanged)
    Q_PROPERTY(double endExtent READ endExtent WRITE setEndExtent NOTIFY configChanged)
    Q_PROPERTY(int startCount READ startCount WRITE setStartCount NOTIFY configChanged)
    Q_PROPERTY(int endCount READ endCount WRITE setEndCount NOTIFY configChanged)
    // A release beyond this share of the width fires the outermost action of that side.
    Q_PROPERTY(double fireThreshold READ fireThreshold WRITE setFireThreshold NOTIFY configChanged)
    Q_PROPERTY(bool fullSwipeFires READ fullSwipeFires WRITE setFullSwipeFires NOTIFY configChanged)
    // A release faster than this (pixels per second) opens or closes in the direction of travel.
    Q_PROPERTY(double flingVelocity READ flingVelocity WRITE setFlingVelocity NOTIFY configChanged)
    Q_PROPERTY(double offset READ offset NOTIFY offsetChanged)
    // How far the row is slid, as a share of its width (0 to 1).
    Q_PROPERTY(double slideFraction READ slideFraction NOTIFY offsetChanged)
    // The side whose pane is open at rest.
    Q_PROPERTY(Side openSide READ openSide NOTIFY offsetChanged)
    Q_PROPERTY(bool dragging READ dragging NOTIFY offsetChanged)
    // True while a release would fire an action.
    Q_PROPERTY(bool armed READ armed NOTIFY offsetChanged)

public:
    // Capitalised so that QML can name them (SwipePane.Start).
    enum class Side { None, Start, End };
    Q_ENUM(Side)

    explicit SwipePane(QObject* parent = nullptr);
    ~SwipePane() override;

    [[nodiscard]] QString group() const { return _group; }
    void setGroup(const QString& group);
    [[nodiscard]] QQuickItem* row() const;
    void setRow(QQuickItem* row);
    [[nodiscard]] double width() const { return _width; }
    void setWidth(double width);
    [[nodiscard]] double startExtent() const { return _startExtent; }
    void setStartExtent(double extent);
    [[nodiscard]] double endExtent() const { return _endExtent; }
    void setEndExtent(double extent);
    [[nodiscard]] int startCount() const { return _startCount; }
    void setStartCount(int count);
    [[nodiscard]] int endCount() const { return _endCount; }
    void setEndCount(int count);
    [[nodiscard]] double fireThreshold() const { return _fireThreshold; }
    void setFireThreshold(double threshold);
    [[nodiscard]] bool fullSwipeFires() const { return _fullSwipeFires; }
    void setFullSwipeFires(bool fires);
    [[nodiscard]] double flingVelocity() const { return _flingVelocity; }
    void setFlingVelocity(double velocity);

    [[nodiscard]] double offset() const { return _offset; }
    [[nodiscard]] double slideFraction() const;
    [[nodiscard]] Side openSide() const { return _openSide; }
    [[nodiscard]] bool dragging() const { return _dragging; }
    [[nodiscard]] bool armed() const;
    // The action a full slide towards `side` fires: the one at the row's outer edge.
    [[nodiscard]] Q_INVOKABLE int fireIndex(veyra::SwipePane::Side side) const;

    // The row takes over the press that slides it from whatever took the press below it (a list
    // waiting for a long press, a flickable), which is told the press was cancelled, and keeps it
    // until release. False when the row is not in a window.
    Q_INVOKABLE bool holdPointer(bool touch, int pointId);
    // A sideways drag starts from wherever the row rests; it closes the other open row of the group.
    Q_INVOKABLE void beginDrag();
    // Follows the drag's horizontal translation since beginDrag().
    Q_INVOKABLE void dragTo(double translationX);
    // Ends the drag: fires, opens or closes by the offset and the release velocity.
    Q_INVOKABLE void endDrag(double velocityX);
    Q_INVOKABLE void open(veyra::SwipePane::Side side);
    Q_INVOKABLE void close();

signals:
    void configChanged();
    void offsetChanged();
    // The slide went past the threshold and was released there; `index` is within that side's pane.
    void fired(veyra::SwipePane::Side side, int index);

private:
    [[nodiscard]] int countOf(Side side) const
    {
        return side == Side::Start ? _startCount : side == Side::End ? _endCount : 0;
    }
    [[nodiscard]] double restingOffset(Side side) const;
    [[nodiscard]] Side sideOf(double offset) const;
    void settle(Side side);
    void setOffset(double offset, Side openSide, bool dragging);
    void joinScope();

    QString _group;
    QPointer<QQuickItem> _row;
    QPointer<SwipeRowScope> _scope;
    double _width = 0;
    double _startExtent = 0.22;
    double _endExtent = 0.22;
    int _startCount = 0;
    int _endCount = 0;
    double _fireThreshold = 0.6;
    bool _fullSwipeFires = true;
    double _flingVelocity = 350;
    double _offset = 0;
    double _dragOrigin = 0;
    Side _openSide = Side::None;
    bool _dragging = false;
};

} // namespace veyra
