/*
 * Registers Book with the type registry under its engine name, giving its Component base and
 * binding five field names to member pointers.
 */
#include "engine/page_curl/register_page_curl_types.hpp"

#include "engine/page_curl/book.hpp"
#include "engine/registry/type_builder.hpp"

namespace Engine {

void RegisterPageCurlTypes(TypeRegistry& r) {
  r.Register<Book>("Engine.Book")
      .Base<Component>()
      .Field("pages", &Book::pages)
      .Field("size", &Book::size)
      .Field("interactable", &Book::interactable)
      .Field("flipDuration", &Book::flipDuration)
      .Field("camera", &Book::camera);
}

}  // namespace Engine
