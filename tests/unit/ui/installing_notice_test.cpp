// The passive-mode "Installing" notice: when it shows, what it says, and that
// it is gone before the run ends or reports a fatal error.
#include "ui/installing_notice.h"

#include "tests/unit/install/install_sequence_fixture.h"
#include "tests/unit/ui/language_test_resource.h"
#include "ui/install_start.h"
#include "ui/language_load.h"

namespace kvx::testing {
namespace {

using text::Text;

// Records what the controller asks of the window, and how many messages the
// user had been shown when it closed.
class RecordingNotice : public ui::InstallingNoticeView {
 public:
  explicit RecordingNotice(sim::SimUi& ui) : ui_(ui) {}
  void Show(text::TextView caption, text::TextView text) override {
    ++shows;
    this->caption = Text(caption);
    this->text = Text(text);
    messages_at_show = ui_.shown.size();
  }
  void Close() override {
    ++closes;
    messages_at_close = ui_.shown.size();
  }
  int shows = 0, closes = 0;
  size_t messages_at_show = 0, messages_at_close = 0;
  Text caption, text;

 private:
  sim::SimUi& ui_;
};

// One passive install over the simulated Windows, in English, with the window.
class PassiveRun : public SequenceFixture {
 public:
  using SequenceFixture::context;
  using SequenceFixture::sim;
  using SequenceFixture::kProgram;

  PassiveRun() {
    sim.system.rc_data[ui::kTranslationResource] = ShippedTranslationResource();
    ui::LoadLanguage(context, u"ENGLISH");
    context.settings.RunMode = RunMode::kPassive;
    context.installing_notice_window = &notice;
  }

  std::optional<ExitCode> Start() {
    ui::InstallStartRequest request;
    request.folder = kProgram;
    try {
      ui::StartInstalling(context, request, nullptr);
    } catch (const SetupEnded& ended) {
      return ended.code;
    }
    return std::nullopt;
  }

  void TestBody() override {}

  RecordingNotice notice{sim.ui};
};

TEST(InstallingNotice, PassiveRunShowsTheTranslatedNoticeUntilTheEnd) {
  struct Case {
    const char16_t* language;
    const char16_t* caption;
    const char16_t* text;
  };
  const Case cases[] = {
      {u"ENGLISH", u"Tool Install", u"Installing Tool.\r\nPlease wait..."},
      {u"GERMAN", u"Installation von Tool", u"Tool wird installiert.\r\nBitte warten..."},
  };
  for (const Case& c : cases) {
    PassiveRun run;
    ui::LoadLanguage(run.context, c.language);
    EXPECT_EQ(run.Start(), ExitCode::kSuccess);
    EXPECT_EQ(run.notice.shows, 1);
    EXPECT_EQ(run.notice.caption, c.caption);
    EXPECT_EQ(run.notice.text, c.text);
    EXPECT_EQ(run.notice.closes, 1);
    EXPECT_FALSE(run.context.installing_notice_shown);
    EXPECT_TRUE(run.sim.files.Exists(Text(PassiveRun::kProgram) + u"\\app.exe"));
  }
}

TEST(InstallingNotice, VerySilentAndInteractiveRunsDoNotShowIt) {
  for (RunMode mode : {RunMode::kVerySilent, RunMode::kInteractive}) {
    PassiveRun run;
    run.context.settings.RunMode = mode;
    run.context.settings.CommandArgs = u"/NOINSTSUCCESSMSG";
    EXPECT_EQ(run.Start(), ExitCode::kSuccess);
    EXPECT_EQ(run.notice.shows, 0);
    EXPECT_EQ(run.notice.closes, 0);
  }
}

TEST(InstallingNotice, WithoutAWindowPassiveRunsInstallAsBefore) {
  PassiveRun run;
  run.context.installing_notice_window = nullptr;
  EXPECT_EQ(run.Start(), ExitCode::kSuccess);
  EXPECT_FALSE(run.context.installing_notice_shown);
}

TEST(InstallingNotice, ClosedBeforeTheFatalMessage) {
  struct Case {
    const char* what;
    void (*fail)(PassiveRun&);
    ExitCode code;
  };
  const Case cases[] = {
      {"file in use", [](PassiveRun& t) {
         const Text target = Text(PassiveRun::kProgram) + u"\\app.exe";
         t.sim.files.WriteFile(target, "old");
         t.sim.files.LockFile(target);
       },
       ExitCode::kFileInstallError},
      {"uninstaller missing", [](PassiveRun& t) { t.sim.system.rc_data.erase(5); },
       ExitCode::kInstallFolderError},
  };
  for (const Case& c : cases) {
    PassiveRun run;
    c.fail(run);
    EXPECT_EQ(run.Start(), c.code) << c.what;
    EXPECT_EQ(run.notice.shows, 1) << c.what;
    EXPECT_EQ(run.notice.closes, 1) << c.what;
    ASSERT_EQ(run.sim.ui.shown.size(), 1u) << c.what;
    EXPECT_EQ(run.notice.messages_at_close, 0u) << c.what;
  }
}

}  // namespace
}  // namespace kvx::testing
