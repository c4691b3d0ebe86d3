// LookHash: a running 64-bit hash of the values a drawing depends on (a
// word at a time, FNV-style with a final mix), to tell whether a drawing
// made earlier still shows them.
#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <cstring>

class LookHash {
 public:
  explicit LookHash(quint64 seed = 14695981039346656037ull) : value_(seed) {}

  LookHash& addBytes(const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) value_ = (value_ ^ bytes[i]) * 1099511628211ull;
    return *this;
  }
  LookHash& add(quint64 v) {
    value_ = (value_ ^ v) * 1099511628211ull;
    value_ ^= value_ >> 29;
    return *this;
  }
  LookHash& add(double v) {
    if (v == 0) v = 0;  // -0 and 0 look the same
    quint64 bits;
    std::memcpy(&bits, &v, sizeof bits);
    return add(bits);
  }
  LookHash& add(const QPointF& p) { return add(p.x()).add(p.y()); }
  LookHash& add(const QRectF& r) { return add(r.topLeft()).add(r.bottomRight()); }
  LookHash& add(const QString& s) { return add(quint64(s.size())).addBytes(s.constData(), size_t(s.size()) * 2); }
  LookHash& add(const QList<QPointF>& points) {
    add(quint64(points.size()));
    for (const QPointF& p : points) add(p);
    return *this;
  }
  quint64 value() const { return value_; }

 private:
  quint64 value_;
};
