// The start-up audio: which file plays and how, when it starts, and that the
// end of the run stops it the way it was started.
#include "startup/startup_audio.h"

#include "startup_fixture.h"
#include "ui/splash_view.h"

namespace kvx::testing {
namespace {

using text::Text;

class AudioChoice : public ::testing::Test {
 protected:
  AudioChoice() {
    sim.files.MakeFolder(u"C:\\Dist");
    context.settings.SetupFolder = u"C:\\Dist\\";  // one trailing backslash is dropped
  }
  void Put(std::u16string_view name) { sim.files.WriteFile(u"C:\\Dist\\" + Text(name), "RIFF"); }

  sim::SimWindows sim;
  EngineContext context{sim.platform()};
};

TEST_F(AudioChoice, WaveBeatsMp3AndLoopsWhenAsked) {
  struct Case {
    std::vector<std::u16string_view> files;
    bool loop;
    std::vector<Text> calls;
  } cases[] = {
      {{u"audio.wav", u"audio.mp3"}, false, {u"PlayWave C:\\Dist\\audio.wav once", u"StopWave"}},
      {{u"audio.wav"}, true, {u"PlayWave C:\\Dist\\audio.wav loop", u"StopWave"}},
      {{u"audio.mp3"}, false, {u"Mci play C:\\Dist\\audio.mp3", u"Mci close all"}},
      {{u"audio.mp3"}, true, {u"Mci play C:\\Dist\\audio.mp3 REPEAT", u"Mci close all"}},
      {{u"audio.ogg"}, true, {}},
  };
  for (const Case& c : cases) {
    sim.media.calls.clear();
    for (const char16_t* name : {u"audio.wav", u"audio.mp3", u"audio.ogg"}) {
      sim.files.DeleteFile(u"C:\\Dist\\" + Text(name));
    }
    for (auto name : c.files) Put(name);
    context.settings.AUDIOLOOP = c.loop;
    startup::StartAudio(context);
    startup::StopAudio(context);
    startup::StopAudio(context);  // a second stop finds nothing playing
    EXPECT_EQ(sim.media.calls, c.calls) << text::ToUtf8(c.files.front());
  }
}

TEST_F(AudioChoice, Windows7WithDepForAllPlaysMp3ThroughTheMediaPlayerWhenItCan) {
  context.system.OsMajor = 6;
  context.system.OsMinor = 1;
  context.settings.DepPolicy = 3;
  context.settings.AUDIOLOOP = true;
  Put(u"audio.mp3");
  startup::StartAudio(context);
  startup::StopAudio(context);
  EXPECT_EQ(sim.media.calls, (std::vector<Text>{u"MediaPlayer C:\\Dist\\audio.mp3 loop",
                                                 u"StopMediaPlayer"}));

  sim.media.calls.clear();
  sim.media.media_player_available = false;
  startup::StartAudio(context);
  startup::StopAudio(context);
  EXPECT_EQ(sim.media.calls,
            (std::vector<Text>{u"MediaPlayer C:\\Dist\\audio.mp3 loop",
                               u"Mci play C:\\Dist\\audio.mp3 REPEAT", u"Mci close all"}));
}

// A run records how many media calls had been made when the splash appeared.
class SplashCountingMedia : public ui::SplashView {
 public:
  explicit SplashCountingMedia(sim::SimMedia& media) : media_(media) {}
  void Show(text::TextView, const ui::ControlFont&, ui::Rgb) override {
    calls_at_show = media_.calls.size();
  }
  void SetBackColor(ui::Rgb) override {}
  void Close() override {}
  size_t calls_at_show = 0;

 private:
  sim::SimMedia& media_;
};

class AudioRun : public StartupTest {
 protected:
  AudioRun() { sim.files.WriteFile(u"C:\\Dist\\audio.wav", "RIFF"); }
  ExitCode RunWith(const char* gui, std::u16string_view arguments) {
    const std::string definition =
        std::string("<PROGRAMINFO>\r\nNAME:Demo App\r\n</PROGRAMINFO>\r\n<GUI>\r\n") + gui +
        "\r\n</GUI>\r\n<MISCELLANEOUS>\r\nAUDIOPLAY:1\r\n</MISCELLANEOUS>\r\n<INSTALL>\r\n"
        "app.exe<TO><PROGRAMFOLDER>\r\n</INSTALL>\r\n";
    EmbedDefinition(definition);
    SetArguments(arguments);
    context.reset();
    context = std::make_unique<EngineContext>(sim.platform());
    context->splash_window = &splash;
    return startup::RunEngine(*context);
  }
  SplashCountingMedia splash{sim.media};
};

TEST_F(AudioRun, PlaysWithTheSplashAndStopsAtTheEnd) {
  EXPECT_EQ(RunWith("SHOWWELCOME:1", u""), ExitCode::kSuccess);
  EXPECT_EQ(splash.calls_at_show, 1u);  // started before the splash shows
  EXPECT_EQ(sim.media.calls,
            (std::vector<Text>{u"PlayWave C:\\Dist\\audio.wav once", u"StopWave"}));
}

TEST_F(AudioRun, WithoutTheSplashItStartsAfterTheSecondStage) {
  EngineContext first(sim.platform());
  first.settings.AUDIOPLAY = true;
  first.settings.SetupFolder = u"C:\\Dist";
  startup::PrepareStartupAudio(first);
  EXPECT_TRUE(first.settings.AudioPending);
  EXPECT_TRUE(sim.media.calls.empty());
  startup::StartMarkedAudio(first);
  EXPECT_EQ(sim.media.calls, (std::vector<Text>{u"PlayWave C:\\Dist\\audio.wav once"}));

  sim.media.calls.clear();
  EXPECT_EQ(RunWith("SHOWWELCOME:0", u""), ExitCode::kSuccess);
  EXPECT_EQ(sim.media.calls,
            (std::vector<Text>{u"PlayWave C:\\Dist\\audio.wav once", u"StopWave"}));
}

TEST_F(AudioRun, UnattendedRunsStaySilent) {
  EXPECT_EQ(RunWith("SHOWWELCOME:1", u"/PASSIVE"), ExitCode::kSuccess);
  EXPECT_TRUE(sim.media.calls.empty());
}

}  // namespace
}  // namespace kvx::testing
