/*
 * Exercises a process-wide registry that maps a type to one shared service, using a class with two
 * interfaces to show which type forms the key. The registry is static state, so the fixture clears
 * it before and after each test and no entry leaks into the next one.
 */
#include "kel/services/service_locator.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "kel/services/i_service.hpp"

namespace {

using Kel::Services::IService;
using Kel::Services::ServiceLocator;

class IPool : public IService {
 public:
  virtual int Id() const = 0;
};

class ISound {
 public:
  virtual ~ISound() = default;
};

// Implements two interfaces, so a lookup under the wrong one must miss.
class Pool final : public IPool, public ISound {
 public:
  explicit Pool(int id) : id_(id) {}
  int Id() const override { return id_; }

 private:
  int id_;
};

class ServiceLocatorTest : public ::testing::Test {
 protected:
  void SetUp() override { ServiceLocator::Clear(); }
  void TearDown() override { ServiceLocator::Clear(); }
};

TEST_F(ServiceLocatorTest, AbsentTypeGivesNull) {
  EXPECT_EQ(ServiceLocator::GetService<IPool>(), nullptr);
  ServiceLocator::RemoveService<IPool>();  // nothing to remove: no effect
  EXPECT_EQ(ServiceLocator::GetService<IPool>(), nullptr);
}

TEST_F(ServiceLocatorTest, KeyIsTheTypeWrittenAtTheCall) {
  auto pool = std::make_shared<Pool>(1);
  // The entry is filed under IPool although the argument is a shared_ptr<Pool>, which is why the
  // Pool and ISound lookups below miss.
  ServiceLocator::Register<IPool>(pool);

  ASSERT_NE(ServiceLocator::GetService<IPool>(), nullptr);
  EXPECT_EQ(ServiceLocator::GetService<IPool>()->Id(), 1);
  EXPECT_EQ(ServiceLocator::GetService<Pool>(), nullptr);
  EXPECT_EQ(ServiceLocator::GetService<ISound>(), nullptr);
}

TEST_F(ServiceLocatorTest, RegisterReplacesAndRemoveDrops) {
  auto first = std::make_shared<Pool>(1);
  auto second = std::make_shared<Pool>(2);
  ServiceLocator::Register<IPool>(first);
  ServiceLocator::Register<IPool>(second);
  EXPECT_EQ(ServiceLocator::GetService<IPool>()->Id(), 2);
  // The local pointer is the one owner left, so a count of 1 shows that the second Register gave
  // up the old reference instead of keeping both.
  EXPECT_EQ(first.use_count(), 1) << "the replaced service is no longer held";

  ServiceLocator::RemoveService<IPool>();
  EXPECT_EQ(ServiceLocator::GetService<IPool>(), nullptr);
  EXPECT_EQ(second.use_count(), 1);
}

TEST_F(ServiceLocatorTest, StoredNullGivesNullAndNonServiceTypesWork) {
  // A stored null reads the same as an absent entry, so a caller needs just one null check.
  ServiceLocator::Register<IPool>(nullptr);
  EXPECT_EQ(ServiceLocator::GetService<IPool>(), nullptr);

  // The locator does not require IService.
  ServiceLocator::Register<int>(std::make_shared<int>(7));
  ASSERT_NE(ServiceLocator::GetService<int>(), nullptr);
  EXPECT_EQ(*ServiceLocator::GetService<int>(), 7);
}

}  // namespace
