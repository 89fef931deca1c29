/*
 * Pins down how the dialog manager decides whether to show a dialog, and what hiding or destroying
 * one does to later requests. The fixture registers recording dialogs, and the tests then ask the
 * manager for them, reading the spawns list and the recorded calls to see what was really created.
 * A showing dialog blocks further "once" requests for the same class and id until it starts to
 * hide or is destroyed.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/object.hpp"
#include "engine/core/scene_object.hpp"
#include "tests/support/visualflow_fixture.hpp"
#include "visualflow/services/dialog_manager.hpp"

namespace {

using Engine::Ref;
using TestSupport::RecordingAutoHideNotificationDialog;
using TestSupport::RecordingDialogManager;
using TestSupport::RecordingNotificationOkDialog;
using VisualFlow::Services::AutoHideNotificationDialog;
using VisualFlow::Services::BaseModalDialog;
using VisualFlow::Services::DialogId;
using VisualFlow::Services::NotificationOkDialog;

// Registers each id under the class callers ask for, with a recording subclass as the one spawned.
// DialogId::Rate is deliberately absent here, since MissingDialogDataFails needs an id without
// data.
class DialogContractTest : public TestSupport::VisualFlowTest {
 protected:
  void SetUp() override {
    VisualFlowTest::SetUp();
    Dialogs().AddDialogData<NotificationOkDialog, RecordingNotificationOkDialog>(DialogId::Hint);
    Dialogs().AddDialogData<NotificationOkDialog, RecordingNotificationOkDialog>(DialogId::GenericOk);
    Dialogs().AddDialogData<AutoHideNotificationDialog, RecordingAutoHideNotificationDialog>(DialogId::GenericAutoHide);
  }
};

TEST_F(DialogContractTest, ShowOnceShowsOneDialogUntilItStartsToHide) {
  Ref<NotificationOkDialog> first;
  ASSERT_TRUE(Dialogs().TryShowModalDialogOnce(DialogId::Hint, first));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->Id(), DialogId::Hint);
  EXPECT_TRUE(first->IsShowing());
  EXPECT_EQ(first.As<RecordingNotificationOkDialog>()->shows, 1);

  Ref<NotificationOkDialog> second;
  EXPECT_FALSE(Dialogs().TryShowModalDialogOnce(DialogId::Hint, second));
  // A refused request leaves the caller's reference empty and spawns nothing, so callers must look
  // at the return value before using the dialog.
  EXPECT_FALSE(second);
  EXPECT_EQ(Dialogs().spawns.size(), 1U);

  // Another id, or another class with the same id, is a dialog of its own.
  Ref<NotificationOkDialog> other;
  EXPECT_TRUE(Dialogs().TryShowModalDialogOnce(DialogId::GenericOk, other));
  // Hint is showing, but as a NotificationOkDialog; the lookup goes by class and id together.
  EXPECT_FALSE(Dialogs().IsShowing<AutoHideNotificationDialog>(DialogId::Hint));

  int hidingRaised = 0;
  first->OnHiding += [&](const Ref<BaseModalDialog>& dialog) {
    ++hidingRaised;
    EXPECT_TRUE(dialog == first);
  };
  first->Hide();
  first->Hide();  // hiding twice raises once
  EXPECT_EQ(hidingRaised, 1);
  // The dialog stops counting as showing as soon as Hide is called, with no frame stepped in
  // between, and the other id is unaffected.
  EXPECT_FALSE(Dialogs().IsShowing<NotificationOkDialog>(DialogId::Hint));
  EXPECT_TRUE(Dialogs().IsShowing<NotificationOkDialog>(DialogId::GenericOk));

  EXPECT_TRUE(Dialogs().TryShowModalDialogOnce(DialogId::Hint, second));
  // Hint, GenericOk and Hint again make three spawns; the refused request added none.
  EXPECT_EQ(Dialogs().spawns.size(), 3U);
}

// The plain show ignores dialogs that are already up, so two of the same class and id exist side
// by side as separate objects.
TEST_F(DialogContractTest, ShowAlwaysShowsBesideAShowingDialog) {
  Ref<AutoHideNotificationDialog> first;
  Ref<AutoHideNotificationDialog> second;
  EXPECT_TRUE(Dialogs().TryShowModalDialog(DialogId::GenericAutoHide, first));
  EXPECT_TRUE(Dialogs().TryShowModalDialog(DialogId::GenericAutoHide, second));
  ASSERT_TRUE(first && second);
  EXPECT_FALSE(first == second);
  second->SetText("+5 <sprite=0>");
  EXPECT_EQ(second.As<RecordingAutoHideNotificationDialog>()->text, "+5 <sprite=0>");

  // The once-rule sees the first still showing after the second hid.
  second->Hide();
  Ref<AutoHideNotificationDialog> third;
  EXPECT_FALSE(Dialogs().TryShowModalDialogOnce(DialogId::GenericAutoHide, third));
}

// An unregistered id throws instead of returning false, which keeps it apart from an ordinary
// refusal. Nothing is spawned and the reference stays empty.
TEST_F(DialogContractTest, MissingDialogDataFails) {
  Ref<NotificationOkDialog> dialog;
  EXPECT_THROW(Dialogs().TryShowModalDialogOnce(DialogId::Rate, dialog), std::invalid_argument);
  EXPECT_THROW(Dialogs().TryShowModalDialog(DialogId::Rate, dialog), std::invalid_argument);
  EXPECT_FALSE(dialog);
  EXPECT_TRUE(Dialogs().spawns.empty());
}

TEST_F(DialogContractTest, DestroyedDialogsAndManagersLeaveNothingBehind) {
  Ref<NotificationOkDialog> dialog;
  ASSERT_TRUE(Dialogs().TryShowModalDialogOnce(DialogId::Hint, dialog));
  // Destroyed without hiding (its scene went away): it no longer blocks a show.
  Engine::Object::DestroyImmediate(Engine::RefTo(&dialog->GetSceneObject()));
  EXPECT_FALSE(Dialogs().IsShowing<NotificationOkDialog>(DialogId::Hint));
  // Shows a fresh dialog into the same reference, which the last step needs as a live dialog.
  ASSERT_TRUE(Dialogs().TryShowModalDialogOnce(DialogId::Hint, dialog));

  // A dialog that outlives its manager hides without reaching it.
  Engine::Object::DestroyImmediate(Engine::RefTo(&Dialogs().GetSceneObject()));
  EXPECT_NO_THROW(dialog->Hide());
  EXPECT_FALSE(dialog->IsShowing());
}

}  // namespace
