// Small shared helpers: time stamps (same as TimeStampHelper), random picks, child lookup by
// name and vector conversions.
#pragma once

#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/node.h"
#include "util/time_stamp_helper.h"

namespace hayride {

// Stateless front for other helpers: the time functions hand their arguments unchanged to
// TimeStampHelper, and the node templates add a component lookup to a walk over the children.
class ScriptUtils {
 public:
  static int64_t GetTimeStamp_Second() { return TimeStampHelper::GetTimeStamp_Second(); }
  static std::string GetTimeStamp_SecondStr() { return TimeStampHelper::GetTimeStamp_SecondStr(); }
  static int64_t GetTimeStamp_Long() { return TimeStampHelper::GetTimeStamp_Long(); }
  static std::string GetTimeStamp() { return TimeStampHelper::GetTimeStamp(); }
  static DateTime TimeStampToDateTime(std::string_view s) { return TimeStampHelper::TimeStampToDateTime(s); }
  // The result is `a` minus `b`, in whatever unit the stamps use, and negative when `a` is the
  // earlier one.
  static int64_t CalcTimeStampOffeset(std::string_view a, std::string_view b) {
    return TimeStampHelper::CalcTimeStampOffeset(a, b);
  }
  static int64_t CalcTimeStampOffeset(int64_t a, std::string_view b) {
    return TimeStampHelper::CalcTimeStampOffeset(a, b);
  }
  static double MillisecondsToMinute(int64_t ms) { return TimeStampHelper::MillisecondsToMinute(ms); }
  static std::string SecondToTimeStr(int s) { return TimeStampHelper::SecondToTimeStr(s); }

  // `max` itself is not drawn: GetWeightRandom gets its 0..99 from a range of 0 to 100.
  static int GetRandomInt(int min, int max);
  static float GetRandomFloat(float min, float max);
  // Index with the largest (uniform 0..99) × weight; ties keep the earlier index; 0 when all are 0.
  static int GetWeightRandom(const std::vector<int>& weights);

  // Searches depth first, so one child's whole subtree is tried before the next sibling. A null
  // parent or an unknown name gives null.
  static hr::Node* FindTheChildNode(const hr::Node* parent, std::string_view childName);
  template <class T>
  static T* GetChildComponetScript(const hr::Node* parent, std::string_view childName) {
    // Only the first node found by that name is asked. If it lacks the component the result is
    // null, even when a later node of the same name has one.
    hr::Node* n = FindTheChildNode(parent, childName);
    return n ? n->GetComponent<T>() : nullptr;
  }
  template <class T>
  static std::vector<T*> GetChildNodeComponets(const hr::Node* parent) {
    // Looks at direct children only and skips those without the component, so positions in the
    // result need not match child positions.
    std::vector<T*> out;
    if (!parent) return out;
    for (auto& ch : parent->Children())
      if (T* t = ch->GetComponent<T>()) out.push_back(t);
    return out;
  }

  static hr::Vec2 Vec3ToVec2(hr::Vec3 v) { return {v.x, v.y}; }
  static hr::Vec3 Vec2ToVec3(hr::Vec2 v, float z) { return {v.x, v.y, z}; }
  // Multiplies axis by axis: (2, 3) and (4, 5) give (8, 15).
  static hr::Vec2 VecXVec(hr::Vec2 a, hr::Vec2 b) { return {a.x * b.x, a.y * b.y}; }
  static hr::Vec3 VecXVec(hr::Vec3 a, hr::Vec3 b) { return hr::Vec3::Scale(a, b); }
};

}  // namespace hayride
