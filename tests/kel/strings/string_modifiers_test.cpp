/*
 * Checks text modifiers alone and chained in a StringProcessor, which feeds the result of one into
 * the next. The modifiers are components, so the fixture keeps one holder object for them.
 */
#include "kel/strings/string_modifiers.hpp"

#include <gtest/gtest.h>

#include "engine/core/scene_object.hpp"
#include "tests/support/kel_fixture.hpp"

namespace {

using namespace Kel::Strings;

class StringModifiersTest : public TestSupport::KelTest {
 protected:
  void SetUp() override {
    KelTest::SetUp();
    holder_ = Engine::SceneObject::Create("modifiers");
  }
  template <class T>
  Engine::Ref<T> Add() {
    return holder_->AddComponent<T>();
  }
  Engine::Ref<Engine::SceneObject> holder_;
};

TEST_F(StringModifiersTest, OrderOfTheChainMatters) {
  auto prefix = Add<PrefixModifier>();
  prefix->SetPrefix("lv ");
  auto upper = Add<UpperCaseModifier>();
  StringProcessor prefixFirst{{prefix, upper}};
  EXPECT_EQ(prefixFirst.Process("one"), "LV ONE");
  StringProcessor upperFirst{{upper, prefix}};
  EXPECT_EQ(upperFirst.Process("one"), "lv ONE");
  EXPECT_EQ(StringProcessor{}.Process("as is"), "as is");
}

TEST_F(StringModifiersTest, EachModifier) {
  auto append = Add<AppendModifier>();
  append->SetText("!");
  EXPECT_EQ(append->Processing(""), "!");
  EXPECT_EQ(append->Processing("go"), "go!");
  EXPECT_EQ(Add<TitleCaseModifier>()->Processing("hELLO wORLD"), "Hello World");
  auto first = Add<FirstCharUpperModifier>();
  // Only the first letter is raised; the rest is lowered, so the capitals inside the input are
  // lost.
  EXPECT_EQ(first->Processing("hELLO wORLD"), "Hello world");
  EXPECT_EQ(first->Processing(""), "");
  EXPECT_EQ(first->Processing("éCOLE"), "École");
  auto invariant = Add<UpperCaseModifier>();
  invariant->SetInvariant(true);
  // Invariant mode keeps ß as it is instead of widening it to SS.
  EXPECT_EQ(invariant->Processing("straße"), "STRAßE");
}

TEST_F(StringModifiersTest, EmptyAndDestroyedEntriesAreSkipped) {
  auto prefix = Add<PrefixModifier>();
  prefix->SetPrefix("<");
  auto append = Add<AppendModifier>();
  append->SetText(">");
  auto gone = Add<UpperCaseModifier>();
  // Of four entries one is empty and one is destroyed before the run, leaving x to pass through
  // prefix and append. Had the upper-case step still run, the result would hold a capital X.
  StringProcessor processor{{prefix, Engine::Ref<BaseStringModifier>(), gone, append}};
  Engine::Object::DestroyImmediate(gone);
  EXPECT_EQ(processor.Process("x"), "<x>");
}

}  // namespace
