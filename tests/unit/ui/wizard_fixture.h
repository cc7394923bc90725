// The wizard over the simulated Windows: the install fixture's "Tool 2.0"
// run made interactive, the shipped English texts, a view that records every
// page and a folder chooser and folder question answered from a script.
#pragma once

#include <deque>
#include <functional>
#include <optional>

#include "tests/unit/install/install_sequence_fixture.h"
#include "tests/unit/ui/language_test_resource.h"
#include "ui/language_file.h"
#include "ui/secondary_views.h"
#include "ui/wizard_controller.h"

namespace kvx::testing {

class RecordingWizardView : public ui::WizardView {
 public:
  void Open(const ui::WizardLook& look) override { looks.push_back(look); }
  void Render(const ui::WizardPage& page) override { pages.push_back(page); }
  void Show() override { ++shown; }
  void Hide() override { ++hidden; }
  void SetProgress(ui::WizardProgressStyle, int value) override { progress.push_back(value); }
  void Run(ui::WizardEvents& events) override {
    if (script) script(events);
  }
  void Close() override {}

  const ui::WizardPage& last() const { return pages.back(); }
  bool Rendered(ui::WizardScreen screen, text::TextView title) const {
    for (const auto& page : pages) {
      if (page.screen == screen && page.title == title) return true;
    }
    return false;
  }

  std::vector<ui::WizardLook> looks;
  std::vector<ui::WizardPage> pages;
  std::vector<int> progress;
  int shown = 0, hidden = 0;
  std::function<void(ui::WizardEvents&)> script;
};

class ScriptedSecondaryViews : public ui::SecondaryViews {
 public:
  ui::NoticeAnswer ShowNotice(const ui::NoticeBox& box) override {
    notices.push_back(box.message);
    return {};
  }
  bool AskCreateFolder(const ui::CreateFolderQuestion& question) override {
    questions.push_back(question.question);
    if (create_answers.empty()) {
      ADD_FAILURE() << "unscripted folder question: " << text::ToUtf8(question.question);
      return false;
    }
    const bool answer = create_answers.front();
    create_answers.pop_front();
    return answer;
  }
  std::optional<text::Text> ChooseFolder(text::TextView, text::TextView start_folder) override {
    start_folders.emplace_back(start_folder);
    if (choices.empty()) {
      ADD_FAILURE() << "unscripted folder choice from " << text::ToUtf8(start_folder);
      return std::nullopt;
    }
    auto choice = choices.front();
    choices.pop_front();
    return choice;
  }

  std::deque<bool> create_answers;
  std::deque<std::optional<text::Text>> choices;
  std::vector<text::Text> questions, start_folders, notices;
};

class WizardTest : public SequenceFixture {
 protected:
  WizardTest() {
    auto& s = context.settings;
    s.RunMode = RunMode::kInteractive;
    s.WizardStyle = u"WIZARD1";
    context.language.name = u"ENGLISH";
    context.language.texts = ui::ReadSeries(ShippedTranslationLines(), 1000).value();
    context.secondary_windows = &secondary;
  }

  // The exit code when the action ended setup; nullopt when it returned.
  std::optional<ExitCode> Ends(const std::function<void()>& action) {
    try {
      action();
    } catch (const SetupEnded& ended) {
      return ended.code;
    }
    return std::nullopt;
  }
  std::optional<ExitCode> Next() { return Ends([&] { controller.OnNext(); }); }
  // Another install of the same program, into its own folder.
  void InstallInto(const text::Text& folder) {
    context.settings.DefaultInstallFolder = folder;
    context.items.install_items[1].target_path = folder + u"\\app.exe";
    context.records = {};
  }
  bool Installed() { return sim.files.Exists(u"C:\\Program Files\\Tool 2.0\\app.exe"); }
  void ClearMessages() {
    secondary.notices.clear();
    sim.ui.shown.clear();
  }
  // The engine's own message boxes, then the plain system boxes.
  std::vector<text::Text> Messages() const {
    std::vector<text::Text> messages = secondary.notices;
    for (const auto& box : sim.ui.shown) messages.push_back(box.message);
    return messages;
  }

  RecordingWizardView view;
  ScriptedSecondaryViews secondary;
  ui::WizardController controller{context, &view};
};

}  // namespace kvx::testing
