// KjHistWidget: a self-drawn histogram over a 0 to 255 axis with the low
// and high level markers of the shown channel, dragged with the mouse.
//
// Channels: 0 red, 1 green, 2 blue, 3 the three colours together (their
// three level pairs kept equal), 4 grey. Channel c uses level pair c up to
// 2 and c - 1 above. A drag emits levelChanged with all four pairs; the
// arrays are valid during the emission only.
//
// GUI thread only. Data from other threads reach setHistogram through a
// queued call of the dock.
#pragma once

#include <QWidget>

class QFontMetrics;
class QPainter;

class KjHistWidget : public QWidget {
  Q_OBJECT

 public:
  explicit KjHistWidget(QWidget* parent = nullptr);

  // Four arrays of 256 bins (red, green, blue, grey): copied, normalised
  // (red, green and blue share one scale, grey has its own; a NaN, negative
  // or infinite bin counts as 0 or as the largest float), repainted.
  void setHistogram(const float (*hist)[256]);
  // The shown channel (0 to 4; other values are ignored). Channel 3 merges
  // the colour pairs (smallest low, largest high) and emits levelChanged once.
  void setHistogramChannel(unsigned char channel);
  // Four lows and four highs, each kept to 0..255 and a low above its high
  // exchanged with it. Emits nothing.
  void setLevel(const unsigned short* low, const unsigned short* high);

  unsigned char channel() const { return channel_; }
  unsigned short low(int pair) const { return levels_[pair][0]; }
  unsigned short high(int pair) const { return levels_[pair][1]; }
  // The normalised histogram (array 0 red ... 3 grey).
  float bin(int array, int index) const { return histogram_[array][index]; }
  // The level pair of a channel.
  static int PairOf(unsigned char channel) { return channel <= 2 ? channel : channel - 1; }

 signals:
  void levelChanged(ushort* low, ushort* high);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void drawHistogram(QPainter& painter, QFontMetrics& metrics, int w, int h);
  void drawLevel(QPainter& painter, QFontMetrics& metrics, int w, int h);
  void drawHistogramChannel(QPainter& painter, QFontMetrics& metrics, QColor& colour, unsigned char array, int w,
                            int h);
  // Whether x lies less than 3 pixels from the marker of `value`.
  bool nearMarker(int x, unsigned short value) const;
  void emitLevels();
  // After a drag step: channel 3 copies its pair into the colour pairs.
  void spreadPair();

  bool lowDrag_ = false;
  bool highDrag_ = false;
  unsigned char channel_ = 0;
  unsigned short levels_[4][2];
  float histogram_[4][256];
};
