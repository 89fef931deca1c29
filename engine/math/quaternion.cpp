#include "engine/math/quaternion.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace Engine::Quat {
namespace {

// Internal work runs in double: Euler decomposition near the poles and quarter-turn exactness both
// need more headroom than a float quaternion's components give.
struct DQuat {
  double w, x, y, z;
};

constexpr double kPi = 3.14159265358979323846;
constexpr double kRad2Deg = 180.0 / kPi;
// Cosine of the pitch below which the rotation counts as gimbal locked (x = +-90).
constexpr double kGimbalCos = 1e-5;
constexpr double kSnapDegrees = 1e-4;

DQuat ToD(const Quaternion& q) { return {q.w, q.x, q.y, q.z}; }
Quaternion ToF(const DQuat& q) {
  return Quaternion(static_cast<float>(q.w), static_cast<float>(q.x), static_cast<float>(q.y), static_cast<float>(q.z));
}

DQuat Mul(const DQuat& a, const DQuat& b) {
  return {a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z, a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
          a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x, a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w};
}

double DotD(const DQuat& a, const DQuat& b) { return a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z; }

DQuat NormalizeD(const DQuat& q) {
  const double n = std::sqrt(DotD(q, q));
  if (!(n > 1e-12) || !std::isfinite(n)) return {1, 0, 0, 0};
  return {q.w / n, q.x / n, q.y / n, q.z / n};
}

DQuat AxisD(double degrees, double ax, double ay, double az) {
  const Detail::SinCos half = Detail::SinCosDegrees(degrees * 0.5);
  return {half.c, ax * half.s, ay * half.s, az * half.s};
}

// Angle in [0, 360), snapped to a quarter turn when within tolerance, with -0 and 360 folded to 0.
float NormalizeDegrees(double degrees) {
  double d = std::fmod(degrees, 360.0);
  if (d < 0) d += 360.0;
  const double nearest = std::round(d / 90.0) * 90.0;
  if (std::abs(d - nearest) < kSnapDegrees) d = nearest;
  if (d >= 360.0 || d == 0.0) d = 0.0;
  float f = static_cast<float>(d);
  if (f >= 360.0f) f = 0.0f;  // rounding to float can land on 360
  return f;
}

DQuat SlerpD(DQuat a, DQuat b, double t) {
  a = NormalizeD(a);
  b = NormalizeD(b);
  double cosTheta = DotD(a, b);
  if (cosTheta < 0) {  // take the short way round
    b = {-b.w, -b.x, -b.y, -b.z};
    cosTheta = -cosTheta;
  }
  double wa = 1 - t, wb = t;
  if (cosTheta < 1 - 1e-9) {
    const double theta = std::acos(std::min(cosTheta, 1.0));
    const double sinTheta = std::sin(theta);
    wa = std::sin((1 - t) * theta) / sinTheta;
    wb = std::sin(t * theta) / sinTheta;
  }
  return NormalizeD({wa * a.w + wb * b.w, wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z});
}

// Rotation whose columns are the given orthonormal basis (right, up, forward).
DQuat FromBasis(const double r[3], const double u[3], const double f[3]) {
  // m[row][col], columns are r, u, f.
  const double m00 = r[0], m01 = u[0], m02 = f[0];
  const double m10 = r[1], m11 = u[1], m12 = f[1];
  const double m20 = r[2], m21 = u[2], m22 = f[2];
  const double trace = m00 + m11 + m22;
  DQuat q{};
  if (trace > 0) {
    const double s = std::sqrt(trace + 1.0) * 2;
    q = {0.25 * s, (m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s};
  } else if (m00 > m11 && m00 > m22) {
    const double s = std::sqrt(1.0 + m00 - m11 - m22) * 2;
    q = {(m21 - m12) / s, 0.25 * s, (m01 + m10) / s, (m02 + m20) / s};
  } else if (m11 > m22) {
    const double s = std::sqrt(1.0 + m11 - m00 - m22) * 2;
    q = {(m02 - m20) / s, (m01 + m10) / s, 0.25 * s, (m12 + m21) / s};
  } else {
    const double s = std::sqrt(1.0 + m22 - m00 - m11) * 2;
    q = {(m10 - m01) / s, (m02 + m20) / s, (m12 + m21) / s, 0.25 * s};
  }
  return NormalizeD(q);
}

bool NormalizeVec(double v[3]) {
  const double n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (!(n > 1e-12) || !std::isfinite(n)) return false;
  v[0] /= n;
  v[1] /= n;
  v[2] /= n;
  return true;
}

void CrossD(const double a[3], const double b[3], double out[3]) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}

}  // namespace

Quaternion Identity() { return Quaternion(1, 0, 0, 0); }

Quaternion Euler(float x, float y, float z) {
  return Detail::IsTurnAboutZ(x, y, z) ? Detail::TurnAboutZ(z) : Detail::EulerProduct(x, y, z);
}

namespace Detail {
Quaternion EulerProduct(float x, float y, float z) {
  // z first, then x, then y: q = qy * qx * qz.
  const DQuat qx = AxisD(x, 1, 0, 0);
  const DQuat qy = AxisD(y, 0, 1, 0);
  const DQuat qz = AxisD(z, 0, 0, 1);
  return ToF(Mul(Mul(qy, qx), qz));
}
}  // namespace Detail

Vector3 EulerAngles(const Quaternion& qf) {
  const DQuat q = NormalizeD(ToD(qf));
  const double r00 = 1 - 2 * (q.y * q.y + q.z * q.z);
  const double r01 = 2 * (q.x * q.y - q.w * q.z);
  const double r02 = 2 * (q.x * q.z + q.w * q.y);
  const double r10 = 2 * (q.x * q.y + q.w * q.z);
  const double r11 = 1 - 2 * (q.x * q.x + q.z * q.z);
  const double r12 = 2 * (q.y * q.z - q.w * q.x);
  const double r22 = 1 - 2 * (q.x * q.x + q.y * q.y);
  // R = Ry(b) Rx(a) Rz(c): r12 = -sin a, (r10, r11) = cos a (sin c, cos c),
  // (r02, r22) = cos a (sin b, cos b).
  const double cosX = std::hypot(r10, r11);
  double x = 0, y = 0, z = 0;
  if (cosX < kGimbalCos) {
    // Pitch at a pole: y and z turn about the same axis, so fold it all into y and keep z at 0.
    if (r12 < 0) {
      x = 90;
      y = std::atan2(r01, r00) * kRad2Deg;
    } else {
      x = -90;
      y = std::atan2(-r01, r00) * kRad2Deg;
    }
  } else {
    x = std::atan2(-r12, cosX) * kRad2Deg;
    y = std::atan2(r02, r22) * kRad2Deg;
    z = std::atan2(r10, r11) * kRad2Deg;
  }
  return Vector3(NormalizeDegrees(x), NormalizeDegrees(y), NormalizeDegrees(z));
}

Quaternion AngleAxis(float degrees, const Vector3& axis) {
  double a[3] = {axis.x, axis.y, axis.z};
  if (!NormalizeVec(a)) return Identity();
  return ToF(AxisD(degrees, a[0], a[1], a[2]));
}

Vector3 Rotate(const Quaternion& q, const Vector3& v) {
  // v' = v + 2w (u x v) + 2 u x (u x v), with u the vector part.
  const DQuat d = ToD(q);
  const double u[3] = {d.x, d.y, d.z};
  const double vv[3] = {v.x, v.y, v.z};
  double t[3];
  CrossD(u, vv, t);
  t[0] *= 2;
  t[1] *= 2;
  t[2] *= 2;
  double ut[3];
  CrossD(u, t, ut);
  return Vector3(static_cast<float>(vv[0] + d.w * t[0] + ut[0]), static_cast<float>(vv[1] + d.w * t[1] + ut[1]),
                 static_cast<float>(vv[2] + d.w * t[2] + ut[2]));
}

Quaternion Inverse(const Quaternion& q) {
  const DQuat d = ToD(q);
  const double n = DotD(d, d);
  if (!(n > 1e-24)) return Identity();
  return ToF({d.w / n, -d.x / n, -d.y / n, -d.z / n});
}

Quaternion Detail::NormalizeOffUnit(const Quaternion& q) { return ToF(NormalizeD(ToD(q))); }

float Dot(const Quaternion& a, const Quaternion& b) { return static_cast<float>(DotD(ToD(a), ToD(b))); }

float Angle(const Quaternion& a, const Quaternion& b) {
  const double d = std::min(std::abs(DotD(NormalizeD(ToD(a)), NormalizeD(ToD(b)))), 1.0);
  if (d > 1 - 1e-6) return 0.0f;
  return static_cast<float>(2.0 * std::acos(d) * kRad2Deg);
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
  return ToF(SlerpD(ToD(a), ToD(b), std::clamp(static_cast<double>(t), 0.0, 1.0)));
}

Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) { return ToF(SlerpD(ToD(a), ToD(b), t)); }

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
  double f[3] = {forward.x, forward.y, forward.z};
  if (!NormalizeVec(f)) return Identity();  // no direction to look along
  double u[3] = {up.x, up.y, up.z};
  double r[3];
  CrossD(u, f, r);
  if (!NormalizeVec(r)) {
    // Up is zero or parallel to forward: any right vector perpendicular to forward will do, so
    // turn the shortest way from the z axis.
    return FromToRotation(Vector3(0, 0, 1), forward);
  }
  double realUp[3];
  CrossD(f, r, realUp);
  return ToF(FromBasis(r, realUp, f));
}

Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
  double a[3] = {from.x, from.y, from.z};
  double b[3] = {to.x, to.y, to.z};
  if (!NormalizeVec(a) || !NormalizeVec(b)) return Identity();
  const double d = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
  if (d > 1 - 1e-12) return Identity();
  if (d < -1 + 1e-12) {
    // Half turn: about any axis perpendicular to from; prefer one built from x, else from y.
    const double xAxis[3] = {1, 0, 0};
    const double yAxis[3] = {0, 1, 0};
    double axis[3];
    CrossD(std::abs(a[0]) < 0.9 ? xAxis : yAxis, a, axis);
    NormalizeVec(axis);
    return ToF({0, axis[0], axis[1], axis[2]});
  }
  double c[3];
  CrossD(a, b, c);
  return ToF(NormalizeD({1 + d, c[0], c[1], c[2]}));
}

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
  const float angle = Angle(from, to);
  if (angle == 0.0f) return to;
  const double t = std::min(1.0, static_cast<double>(maxDegrees) / angle);
  return ToF(SlerpD(ToD(from), ToD(to), t));
}

bool Approximately(const Quaternion& a, const Quaternion& b) {
  return std::abs(DotD(NormalizeD(ToD(a)), NormalizeD(ToD(b)))) > 1 - 1e-6;
}

}  // namespace Engine::Quat
