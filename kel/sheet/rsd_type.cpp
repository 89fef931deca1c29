/*
 * Gives type descriptors their text side: Name describes a member's type for log lines, and ToText
 * renders a converted value, which the row reader uses for ids. Both switch on the kind and
 * recurse through the element descriptor for lists. Enums are looked up in the type registry, with
 * the C++ name or the plain number as fallback when nothing is registered.
 */
#include "kel/sheet/rsd_type.hpp"

#include <cstdlib>
#include <memory>

#include "engine/core/format.hpp"
#include "kel/util/type_name.hpp"

namespace Kel::Sheet {

namespace Detail {
std::string DemangledName(const std::type_info& type) { return Util::FullTypeName(type); }
}  // namespace Detail

const Engine::EnumInfo* RSDType::Enum() const {
  // Looked up on each call and not stored in the descriptor, so an enum registered after its
  // descriptor was made is still found.
  return kind == RSDTypeKind::Enum ? Engine::TypeRegistry::Instance().FindEnum(cppType) : nullptr;
}

std::string RSDType::Name() const {
  switch (kind) {
    case RSDTypeKind::Text:
      return "string";
    case RSDTypeKind::Bool:
      return "bool";
    case RSDTypeKind::Int16:
      return "int16";
    case RSDTypeKind::UInt16:
      return "uint16";
    case RSDTypeKind::Int32:
      return "int32";
    case RSDTypeKind::UInt32:
      return "uint32";
    case RSDTypeKind::Int64:
      return "int64";
    case RSDTypeKind::UInt64:
      return "uint64";
    case RSDTypeKind::Float:
      return "float";
    case RSDTypeKind::Double:
      return "double";
    case RSDTypeKind::Enum: {
      const Engine::EnumInfo* info = Enum();
      return info ? info->fullName : cppName();
    }
    case RSDTypeKind::List:
      // Nested lists unfold by recursion, giving for example "List<List<int32>>".
      return "List<" + (element ? element->Name() : std::string("?")) + ">";
    case RSDTypeKind::Other:
      return cppName();
  }
  return "unknown type";
}

std::string RSDType::ToText(const std::any& value) const {
  if (!value.has_value()) return {};
  // any_cast demands the exact type and does not convert, so a value that does not match the kind
  // ends in the handler below as empty text.
  try {
    switch (kind) {
      case RSDTypeKind::Text:
        return std::any_cast<const std::string&>(value);
      case RSDTypeKind::Bool:
        return std::any_cast<bool>(value) ? "True" : "False";
      case RSDTypeKind::Int16:
        return Engine::ToString(static_cast<std::int32_t>(std::any_cast<std::int16_t>(value)));
      case RSDTypeKind::UInt16:
        return Engine::ToString(static_cast<std::uint32_t>(std::any_cast<std::uint16_t>(value)));
      case RSDTypeKind::Int32:
        return Engine::ToString(std::any_cast<std::int32_t>(value));
      case RSDTypeKind::UInt32:
        return Engine::ToString(std::any_cast<std::uint32_t>(value));
      case RSDTypeKind::Int64:
        return Engine::ToString(std::any_cast<std::int64_t>(value));
      case RSDTypeKind::UInt64:
        return Engine::ToString(std::any_cast<std::uint64_t>(value));
      case RSDTypeKind::Float:
        return Engine::ToString(std::any_cast<float>(value));
      case RSDTypeKind::Double:
        return Engine::ToString(std::any_cast<double>(value));
      case RSDTypeKind::Enum: {
        const std::int64_t number = enumNumber(value);
        const Engine::EnumInfo* info = Enum();
        const std::string* name = info ? info->NameOf(number) : nullptr;
        // A number without a registered name is written in decimal, so a value 7 that no member
        // has gives "7".
        return name ? *name : Engine::ToString(number);
      }
      case RSDTypeKind::List: {
        std::string text;
        bool first = true;
        for (const auto& item : listItems(value)) {
          // A flag instead of a test for empty text, so an empty first item keeps its comma: ""
          // and "b" give ",b".
          if (!first) text += ',';
          first = false;
          text += element->ToText(item);
        }
        return text;
      }
      case RSDTypeKind::Other:
        break;
    }
  } catch (const std::bad_any_cast&) {
    return {};
  }
  return {};
}

}  // namespace Kel::Sheet
