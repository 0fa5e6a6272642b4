#pragma once

#include <QColor>
#include <QPolygonF>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace veyra {

// The filled part of a progress bar drawn as a thick, softly moving wave. The wave travels one
// wavelength in 1.6 s, swells slowly over 3 s, and runs up to 2.2 times as fast right after the
// value changed, calming down within 0.9 s; calm, it stands still until the value changes again,
// so a bar that shows the same value costs nothing. advance() moves this clock; the view calls it
// every frame while the wave moves, with the time that passed.
class WavyProgressItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // The shown fill, 0 to 1 (the view animates it towards its value).
    Q_PROPERTY(double progress READ progress WRITE setProgress NOTIFY progressChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(double phase READ phase NOTIFY advanced)
    Q_PROPERTY(double boost READ boost NOTIFY advanced)
    // From a change of the value until the wave has calmed down.
    Q_PROPERTY(bool moving READ moving NOTIFY advanced)

public:
    explicit WavyProgressItem(QQuickItem* parent = nullptr);

    [[nodiscard]] double progress() const { return _progress; }
    void setProgress(double progress);
    [[nodiscard]] QColor color() const { return _color; }
    void setColor(const QColor& color);
    [[nodiscard]] double phase() const { return _phase; }
    [[nodiscard]] double boost() const { return _boost; }
    [[nodiscard]] bool moving() const { return _boost > 0; }

    // Moves the wave on by `seconds`; a value that changed restarts the boost (kick()).
    Q_INVOKABLE void advance(double seconds);
    Q_INVOKABLE void kick();

    // The wave's height above the centre line at `s` along a fill of `filled` pixels, for a
    // bar `height` high (0 at both ends of the fill).
    [[nodiscard]] static double waveOffset(double s, double filled, double height, double amplitude, double phase);
    [[nodiscard]] static double amplitudeFor(double height, double easedBoost, double breath);
    // The area a pen `width` wide with round caps and joins covers along `line`, as one polygon to
    // fill: both sides offset along the normals and a half circle at each end. It is that stroke
    // wherever the line bends less sharply than half the pen's width, as the wave always does, at
    // a fraction of what the stroker spends on a round join at every sample.
    [[nodiscard]] static QPolygonF roundStrokeOutline(const QPolygonF& line, double width);

    void paint(QPainter* painter) override;

signals:
    void progressChanged();
    void colorChanged();
    void advanced();

private:
    double _progress = 0;
    QColor _color;
    double _phase = 0;
    double _breath = 0;
    double _boost = 1;
};

} // namespace veyra
