/*
 * Checks when an audio player hands its clip to the output and how its own playing state runs
 * beside that. Each test installs a RecordingAudio in the engine and creates a player in the
 * scene; ticks then give music still being rendered the chance to start. The recorder counts plays
 * and notes the size of the last clip, which shows whether real samples or none arrived.
 */
#include <gtest/gtest.h>

#include <memory>

#include "GameFixture.h"
#include "platform/audio/AudioOut.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/audio/SoundLibrary.h"
#include "platform/core/Scene.h"

namespace {

// Records what reaches it; `heard` says whether it is a real output or one nobody hears.
class RecordingAudio : public dl::AudioOut {
 public:
  explicit RecordingAudio(bool heard) : heard_(heard) {}
  int plays = 0;
  size_t lastSamples = 0;
  int play(const dl::Pcm& pcm, float, bool) override {
    lastSamples = pcm.samples.size();
    // Counting up first makes the ids 1, 2 and so on, so zero is not handed out.
    return ++plays;
  }
  void stop(int) override {}
  void pause(int) override {}
  void resume(int) override {}
  void setVolume(int, float) override {}
  // Says no even after a play, so a player reported as playing must go by its own clock.
  bool playing(int) const override { return false; }
  bool audible() const override { return heard_; }

 private:
  bool heard_;
};

class AudioPlayerTest : public GameFixture {
 protected:
  RecordingAudio& output(bool heard) {
    auto out = std::make_unique<RecordingAudio>(heard);
    // Taken before the move, which leaves `out` empty; the engine owns the recorder from then on.
    RecordingAudio& r = *out;
    engine->setAudio(std::move(out));
    return r;
  }
  dl::AudioPlayer& player(const std::string& clip) {
    auto& p = engine->scene().create("player").add<dl::AudioPlayer>();
    p.clip = clip;
    return p;
  }
};

}  // namespace

TEST_F(AudioPlayerTest, AnEffectSoundsWithThePlayThatMarksIt) {
  RecordingAudio& out = output(true);
  dl::AudioPlayer& click = player("click");
  click.play();
  EXPECT_EQ(out.plays, 1);
  EXPECT_GT(out.lastSamples, 0u);
  EXPECT_TRUE(click.isPlaying());
}

TEST_F(AudioPlayerTest, MusicNotYetRenderedKeepsItsClockAndSoundsOnceReady) {
  RecordingAudio& out = output(true);
  dl::AudioPlayer& music = player("title_music");
  music.loop = true;
  music.play();
  EXPECT_TRUE(music.isPlaying()) << "its clock runs from the play, heard or not";
  const dl::Pcm* pcm = engine->sounds().find("title_music");  // waits for the render, wherever it runs
  ASSERT_NE(pcm, nullptr);
  ticks(1);
  EXPECT_EQ(out.plays, 1);
  EXPECT_EQ(out.lastSamples, pcm->samples.size());
  ticks(3);
  EXPECT_EQ(out.plays, 1) << "started once";
}

TEST_F(AudioPlayerTest, MusicStoppedBeforeItIsReadyNeverSounds) {
  RecordingAudio& out = output(true);
  dl::AudioPlayer& music = player("title_music");
  music.play();
  music.stop();
  // Waits until the clip is ready, so the ticks after it would start the music if stop() had left
  // it pending.
  engine->sounds().find("title_music");
  ticks(2);
  EXPECT_EQ(out.plays, 0);
  EXPECT_FALSE(music.isPlaying());
}

TEST_F(AudioPlayerTest, AnOutputNobodyHearsIsHandedNothingAndNothingIsRendered) {
  RecordingAudio& out = output(false);
  for (const char* clip : {"click", "title_music"}) {
    SCOPED_TRACE(clip);
    dl::AudioPlayer& p = player(clip);
    p.play();
    EXPECT_TRUE(p.isPlaying());
    EXPECT_EQ(out.lastSamples, 0u);
    ticks(1);
    EXPECT_EQ(engine->sounds().ready(clip), nullptr);
  }
  EXPECT_EQ(out.plays, 2) << "voices are still handed out";
}
