#include "engine/template_transcription.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "engine/onset_gating.h"
#include "engine/reference_templates.h"
#include "engine/synthetic_bank.h"

namespace velarin {
namespace {

constexpr double kRate = 11025;

const std::vector<std::vector<float>>& syntheticSounds() {
  static const std::vector<std::vector<float>> sounds = [] {
    std::vector<std::vector<float>> out;
    for (int bell = 0; bell < 15; ++bell) out.push_back(syntheticBell(bell, kRate).value);
    return out;
  }();
  return sounds;
}

std::vector<BellTemplate> templates() {
  std::vector<BellTemplate> out;
  for (int bell = 0; bell < 15; ++bell) {
    const auto& sound = syntheticSounds()[static_cast<std::size_t>(bell)];
    out.push_back({bell, std::span(sound).first(std::min<std::size_t>(sound.size(), 11025))});
  }
  return out;
}

// The synthesised bank as the one reference bank.
ReferenceBanks syntheticReferences(double rate = kRate) {
  std::vector<std::span<const float>> sounds;
  for (const BellTemplate& t : templates()) sounds.push_back(t.pcm);
  ReferenceBank bank;
  for (BellReference& bell : currentReferences(sounds)) bank.emplace_back(bell.begin(), bell.end());
  return {.rate = rate, .fftSize = 2048, .banks = {std::move(bank)}};
}

struct Strike {
  double seconds;
  int bell;
  double gain = 1;
};

std::vector<float> recording(double seconds, const std::vector<Strike>& strikes) {
  std::vector<float> pcm(static_cast<std::size_t>(seconds * kRate), 0.0f);
  for (const Strike& s : strikes) {
    const auto& sound = syntheticSounds()[static_cast<std::size_t>(s.bell)];
    auto first = static_cast<std::size_t>(std::llround(s.seconds * kRate));
    for (std::size_t j = 0; j < sound.size() && first + j < pcm.size(); ++j) {
      // in double, then rounded, as a Float32Array sums it
      pcm[first + j] = static_cast<float>(static_cast<double>(pcm[first + j]) + 0.5 * s.gain * sound[j]);
    }
  }
  return pcm;
}

Outcome<Transcription> run(const std::vector<float>& pcm, const ReferenceBanks* refs, bool current = false,
                           int bank = 2, std::vector<double>* progress = nullptr) {
  auto bells = templates();
  TranscriptionInput input{.pcm = pcm,
                           .rate = kRate,
                           .bpm = 60,
                           .sensitivity = 0.472,
                           .templates = bells,
                           .referenceBanks = refs,
                           .currentMode = current,
                           .bank = bank};
  return analyze(input, [&](double p) {
    if (progress) progress->push_back(p);
  });
}

std::string described(const std::vector<TranscribedEvent>& events) {
  std::string out;
  for (const auto& e : events) out += std::to_string(e.beat) + " s: bell " + std::to_string(e.bell) + "\n";
  return out;
}

struct Expected {
  double seconds;
  int bell;
};

struct Case {
  std::string name;
  double seconds;
  std::vector<Strike> strikes;
  std::vector<Expected> events;
  int onlyBell = -1;  // compare only this bell's events
};

class TemplateStrikes : public testing::TestWithParam<Case> {};

TEST_P(TemplateStrikes, AreFoundOnTheirBellsActivation) {
  const Case& c = GetParam();
  ReferenceBanks refs = syntheticReferences();
  auto result = run(recording(c.seconds, c.strikes), &refs);
  ASSERT_TRUE(result.ok()) << errorMessage(result.error);
  const Transcription& t = result.value;
  EXPECT_EQ(t.algorithm, kTemplateAlgorithm);
  EXPECT_TRUE(t.matched);
  EXPECT_FALSE(t.currentMatched);
  EXPECT_EQ(t.sourceBank, 0);
  EXPECT_DOUBLE_EQ(t.length, c.seconds);
  std::vector<TranscribedEvent> events;
  std::copy_if(t.events.begin(), t.events.end(), std::back_inserter(events),
               [&](const TranscribedEvent& e) { return c.onlyBell < 0 || e.bell == c.onlyBell; });
  ASSERT_EQ(events.size(), c.events.size()) << described(t.events);
  for (std::size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(events[i].bell, c.events[i].bell) << i;
    EXPECT_NEAR(events[i].beat, c.events[i].seconds, 0.05) << i;  // 60 bpm: beats are seconds
    EXPECT_GE(events[i].velocity, 0.25);
    EXPECT_LE(events[i].velocity, 1);
    EXPECT_GE(events[i].confidence, 0.24);  // a weaker match goes to the learned path
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TemplateStrikes,
    testing::Values(Case{"one_bell", 3, {{1, 4}}, {{1, 4}}},
                    Case{"two_bells_at_once", 3, {{1, 2}, {1, 9}}, {{1, 2}, {1, 9}}},
                    // a louder second strike, so that phase cancellation cannot hide its rise
                    Case{"second_strike_120_ms_later", 3, {{1, 3}, {1.12, 3, 2}}, {{1, 3}, {1.12, 3}}},
                    Case{"big_bell_again_after_150_ms_is_one", 3, {{1, 12}, {1.15, 12}}, {{1, 12}}, 12},
                    Case{"big_bell_again_after_300_ms_is_two", 3, {{1, 12}, {1.3, 12}}, {{1, 12}, {1.3, 12}}, 12},
                    Case{"a_ringing_decay_strikes_once", 6, {{0.5, 14}}, {{0.5, 14}}},
                    Case{"strike_in_the_last_93_ms_is_not_reported", 2, {{0.5, 1}, {2 - 300 / kRate, 6}}, {{0.5, 1}}},
                    Case{"a_melody",
                         5,
                         {{0.5, 0}, {1.2, 5}, {2.0, 10}, {2.6, 0}, {3.3, 14}},
                         {{0.5, 0}, {1.2, 5}, {2.0, 10}, {2.6, 0}, {3.3, 14}}}),
    [](const auto& info) { return info.param.name; });

TEST(Transcription, SilenceFailsWithItsOwnMessage) {
  ReferenceBanks refs = syntheticReferences();
  for (std::size_t samples : {0, 1, 11025}) {
    std::vector<float> pcm(samples, 0.0f);
    if (samples) pcm.back() = 5e-8f;
    EXPECT_EQ(run(pcm, &refs).error, Error::kSilentFragment) << samples;
  }
  EXPECT_STREQ(errorMessage(Error::kSilentFragment),
               "В выбранном фрагменте нет слышимого звука. Проверьте начало фрагмента и выберите участок с ударом "
               "колокола.");
}

TEST(Transcription, UnusableReferencesTakeTheLearnedPath) {
  auto pcm = recording(3, {{0.5, 3}, {1.5, 8}});
  ReferenceBanks otherRate = syntheticReferences(22050);
  ReferenceBanks empty{.rate = kRate, .fftSize = 2048, .banks = {}};
  ReferenceBanks shortVariants = syntheticReferences();
  shortVariants.banks[0][4][1].resize(100);
  ReferenceBanks badSize = syntheticReferences();
  badSize.fftSize = 2000;
  std::vector<const ReferenceBanks*> unusable = {nullptr, &otherRate, &empty, &shortVariants, &badSize};
  for (const ReferenceBanks* refs : unusable) {
    auto result = run(pcm, refs, false, 3);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.value.algorithm, kLearnedAlgorithm);
    EXPECT_FALSE(result.value.matched);
    EXPECT_EQ(result.value.sourceBank, 3);
  }
}

TEST(Transcription, CurrentSetIsTheReferenceAndKeepsTheCurrentBank) {
  auto pcm = recording(3, {{0.5, 7}, {1.5, 1}});
  for (int bank : {0, 4}) {
    auto result = run(pcm, nullptr, true, bank);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.value.algorithm, kTemplateAlgorithm);
    EXPECT_TRUE(result.value.currentMatched);
    EXPECT_EQ(result.value.sourceBank, bank);
    ASSERT_EQ(result.value.events.size(), 2u);
    EXPECT_EQ(result.value.events[0].bell, 7);
    EXPECT_EQ(result.value.events[1].bell, 1);
  }
}

TEST(Transcription, ChoosesTheBankThatExplainsTheRecording) {
  ReferenceBanks refs = syntheticReferences();
  // A bank whose bells are the synthesised ones in reverse order comes first; an equal copy last.
  ReferenceBank reversed(refs.banks[0].rbegin(), refs.banks[0].rend());
  refs.banks = {reversed, refs.banks[0], refs.banks[0]};
  auto result = run(recording(3, {{0.5, 3}, {1.5, 11}}), &refs);
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result.value.sourceBank, 1);
  ASSERT_EQ(result.value.events.size(), 2u);
  EXPECT_EQ(result.value.events[0].bell, 3);
  EXPECT_EQ(result.value.events[1].bell, 11);
}

// Bells no bank holds are explained by every bank about alike, and the best of them names
// wrong bells. A choice asked to be distinct takes such a recording as unmatched.
TEST(Transcription, AnAmbiguousBankChoiceCountsAsNoMatch) {
  ReferenceBanks synthetic = syntheticReferences();
  ReferenceBanks lower = synthetic;  // the synthesised bells a fifth lower
  std::vector<std::span<const float>> sounds;
  std::vector<std::vector<float>> lowered;
  for (int bell = 0; bell < 15; ++bell) {
    lowered.push_back(syntheticBell(bell, 1.5 * kRate).value);
    lowered.back().resize(std::min<std::size_t>(lowered.back().size(), 11025));
  }
  for (const auto& sound : lowered) sounds.push_back(sound);
  lower.banks[0].clear();
  for (BellReference& bell : currentReferences(sounds)) lower.banks[0].emplace_back(bell.begin(), bell.end());
  ReferenceBanks distinct{.rate = kRate, .fftSize = 2048, .banks = {lower.banks[0], synthetic.banks[0]}};
  ReferenceBanks alike{
      .rate = kRate,
      .fftSize = 2048,
      .banks = {ReferenceBank(synthetic.banks[0].rbegin(), synthetic.banks[0].rend()), synthetic.banks[0]}};
  struct Case {
    const char* name;
    const ReferenceBanks* refs;
    double distinctMatch;
    bool matched;
  };
  auto pcm = recording(3, {{0.5, 3}, {1.5, 11}});
  auto bells = templates();
  for (const Case& c :
       {Case{"a bank far better than the next", &distinct, 0.7, true}, Case{"two banks alike", &alike, 0.7, false},
        Case{"two banks alike, the runner-up left aside", &alike, 1, true}}) {
    TranscriptionInput input{.pcm = pcm,
                             .rate = kRate,
                             .bpm = 60,
                             .sensitivity = 0.472,
                             .templates = bells,
                             .referenceBanks = c.refs,
                             .bank = 2,
                             .distinctMatch = c.distinctMatch};
    auto result = analyze(input, [](double) {});
    ASSERT_TRUE(result.ok()) << c.name;
    EXPECT_EQ(result.value.matched, c.matched) << c.name;
    EXPECT_EQ(result.value.algorithm, c.matched ? kTemplateAlgorithm : kLearnedAlgorithm) << c.name;
    EXPECT_EQ(result.value.sourceBank, c.matched ? 1 : 2) << c.name;
  }
}

TEST(Transcription, BellsStruckTogetherSurviveOnlyWithAConfidentBank) {
  ReferenceBanks full = syntheticReferences();
  // The attack spectra alone explain a ringing recording less well.
  ReferenceBanks attacks = full;
  for (BellVariants& bell : attacks.banks[0]) bell.resize(1);
  struct Case {
    const char* name;
    const ReferenceBanks* refs;
    bool confident;  // bank confidence above 0.8
    std::vector<int> bells;
  };
  auto pcm = recording(3, {{1, 2}, {1, 9, 0.6}});
  for (const Case& c : {Case{"confident", &full, true, {2, 9}}, Case{"weak", &attacks, false, {2}}}) {
    auto result = run(pcm, c.refs);
    ASSERT_TRUE(result.ok()) << c.name;
    EXPECT_EQ(result.value.algorithm, kTemplateAlgorithm) << c.name;
    ASSERT_FALSE(result.value.events.empty()) << c.name;
    EXPECT_EQ(result.value.events[0].confidence > 0.8, c.confident) << c.name;
    std::vector<int> bells;
    for (const TranscribedEvent& e : result.value.events) bells.push_back(e.bell);
    std::sort(bells.begin(), bells.end());
    EXPECT_EQ(bells, c.bells) << c.name;
  }
}

TEST(Transcription, ReportsProgressUpToOne) {
  ReferenceBanks refs = syntheticReferences();
  std::vector<double> progress;
  ASSERT_TRUE(run(recording(3, {{1, 4}}), &refs, false, 0, &progress).ok());
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back(), 1);
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
}

// A strike too near the end for the activations goes on to the unknown-bell analysis, which
// reports from 0.8: the bar never runs back.
TEST(Transcription, ProgressNeverRunsBackOnTheWayToTheUnknownAnalysis) {
  ReferenceBanks refs = syntheticReferences();
  std::vector<double> progress;
  run(recording(2, {{2 - 300 / kRate, 6}}), &refs, false, 0, &progress);
  ASSERT_FALSE(progress.empty());
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
}

TEST(Transcription, OddSignals) {
  ReferenceBanks refs = syntheticReferences();
  std::mt19937 random(5);
  std::uniform_real_distribution<float> full(-1, 1);
  std::vector<float> noise(3 * 11025);
  for (float& v : noise) v = full(random);
  struct Odd {
    std::string name;
    std::vector<float> pcm;
    Error error;
    const char* algorithm;
  };
  std::vector<Odd> cases = {
      // no activation rises, and the unknown-bell analysis finds nothing either
      {"dc", std::vector<float>(11025, 0.5f), Error::kNoStrikes, ""},
      {"full-scale noise", noise, Error::kNone, kLearnedAlgorithm},
      {"one sample", {0.5f}, Error::kNone, kLearnedAlgorithm},
  };
  for (const Odd& odd : cases) {
    auto result = run(odd.pcm, &refs);
    ASSERT_EQ(result.error, odd.error) << odd.name;
    if (!result.ok()) continue;
    EXPECT_EQ(result.value.algorithm, odd.algorithm) << odd.name;
    EXPECT_FALSE(result.value.matched) << odd.name;
    for (const TranscribedEvent& e : result.value.events) {
      EXPECT_TRUE(e.bell >= 0 && e.bell < 10) << odd.name;
      EXPECT_TRUE(e.velocity >= 0.3 && e.velocity <= 1) << odd.name;
    }
  }
}

struct OnsetCase {
  std::string name;
  double seconds;
  std::vector<Strike> strikes;
  std::vector<double> onsets;
  double cut = 0;  // seconds cut from the start
};

std::vector<float> cutRecording(const OnsetCase& c) {
  std::vector<float> pcm = recording(c.seconds, c.strikes);
  pcm.erase(pcm.begin(), pcm.begin() + static_cast<std::ptrdiff_t>(c.cut * kRate));
  return pcm;
}

TEST(StrikeOnsets, AreHeardWhereTheStrikesAre) {
  std::vector<float> dc(2 * 11025, 0.5f);
  std::vector<OnsetCase> cases = {
      {"one bell", 3, {{1, 4}}, {1}},
      {"two bells at once are one onset", 3, {{1, 2}, {1, 9}}, {1}},
      {"a second strike 120 ms later", 3, {{1, 3}, {1.12, 3, 2}}, {1, 1.12}},
      {"a big bell ringing out strikes once", 6, {{0.5, 14}}, {0.5}},
      {"a melody", 5, {{0.5, 0}, {1.2, 5}, {2.0, 10}, {2.6, 0}, {3.3, 14}}, {0.5, 1.2, 2.0, 2.6, 3.3}},
      {"silence", 2, {}, {}},
      {"a recording that starts amid ringing", 3, {{0.3, 4}, {1.5, 7}}, {1}, 0.5},
  };
  for (const OnsetCase& c : cases) {
    std::vector<double> found = strikeOnsets(cutRecording(c), kRate, 0.472);
    std::string times;
    for (double t : found) times += " " + std::to_string(t);
    ASSERT_EQ(found.size(), c.onsets.size()) << c.name << ":" << times;
    for (std::size_t i = 0; i < found.size(); ++i) EXPECT_NEAR(found[i], c.onsets[i], 0.02) << c.name << " " << i;
  }
  EXPECT_TRUE(strikeOnsets(dc, kRate, 0.472).empty());
  EXPECT_TRUE(strikeOnsets(std::vector<float>{0.5f}, kRate, 0.472).empty());
  EXPECT_TRUE(strikeOnsets({}, kRate, 0.472).empty());
}

Outcome<Transcription> runByOnsets(const std::vector<float>& pcm, const ReferenceBanks* refs) {
  auto bells = templates();
  TranscriptionInput input{
      .pcm = pcm, .rate = kRate, .bpm = 120, .sensitivity = 0.472, .templates = bells, .referenceBanks = refs};
  return analyzeByOnsets(input, [](double) {});
}

TEST(AnalyzeByOnsets, PutsTheBellsOnTheOnsets) {
  ReferenceBanks refs = syntheticReferences();
  struct Case {
    std::string name;
    std::vector<Strike> strikes;
    double stop = 5;  // seconds where the sound fades out within 36 ms to a faint hiss
  };
  std::vector<Case> cases = {
      {"bells alone and together", {{0.5, 0}, {1.2, 5}, {2.0, 10}, {2.0, 3}, {2.6, 0}, {3.3, 14}}},
      {"sounds stopped, a hiss after them", {{0.5, 4}, {1.2, 9}, {2.0, 2}, {2.6, 7}}, 3.2},
  };
  for (const Case& c : cases) {
    std::vector<float> pcm = recording(5, c.strikes);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> hiss(-1e-3f, 1e-3f);
    auto stop = static_cast<std::size_t>(c.stop * kRate);
    for (std::size_t j = stop; j < pcm.size(); ++j) {
      double fade = std::max(0.0, 1 - static_cast<double>(j - stop) / 400);
      pcm[j] = static_cast<float>(fade * pcm[j]) + hiss(random);
    }
    auto result = runByOnsets(pcm, &refs);
    ASSERT_TRUE(result.ok()) << c.name;
    EXPECT_EQ(result.value.algorithm, kOnsetGatedAlgorithm) << c.name;
    EXPECT_TRUE(result.value.matched) << c.name;
    std::vector<std::pair<double, int>> found;
    for (const TranscribedEvent& e : result.value.events) found.emplace_back(e.beat / 2, e.bell);  // 120 bpm
    std::vector<std::pair<double, int>> expected;
    for (const Strike& s : c.strikes) expected.emplace_back(s.seconds, s.bell);
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(found.size(), expected.size()) << c.name << "\n" << described(result.value.events);
    for (std::size_t i = 0; i < found.size(); ++i) {
      EXPECT_NEAR(found[i].first, expected[i].first, 0.02) << c.name << " " << i;
      EXPECT_EQ(found[i].second, expected[i].second) << c.name << " " << i;
    }
  }
}

TEST(AnalyzeByOnsets, KeepsTheAnalysisFailures) {
  ReferenceBanks refs = syntheticReferences();
  EXPECT_EQ(runByOnsets(std::vector<float>(11025, 0.0f), &refs).error, Error::kSilentFragment);
  EXPECT_EQ(runByOnsets(std::vector<float>(11025, 0.5f), &refs).error, Error::kNoStrikes);
}

// engine.wasm is held to the same vectors (tests/unit/transcription.test.mjs).
TEST(TranscriptionVectors, MatchTheSharedFixtures) {
  using nlohmann::json;
  std::ifstream file(std::string(VELARIN_SOURCE_DIR) + "/engine/tests/vectors/transcription.json");
  json v = json::parse(file);
  ASSERT_EQ(v["rate"].get<double>(), kRate);
  ASSERT_EQ(v["bpm"].get<double>(), 60);
  std::vector<Strike> strikes;
  for (const json& s : v["strikes"]) strikes.push_back({s["seconds"].get<double>(), s["bell"].get<int>()});
  auto pcm = recording(v["seconds"].get<double>(), strikes);
  for (const json& fixture : v["fixtures"]) {
    std::string name = fixture["name"];
    auto result = run(pcm, nullptr, fixture["referenceMode"] == "current", fixture["bank"].get<int>());
    ASSERT_TRUE(result.ok()) << name;
    const Transcription& t = result.value;
    EXPECT_EQ(t.algorithm, fixture["algorithm"]) << name;
    EXPECT_EQ(t.sourceBank, fixture["sourceBank"].get<int>()) << name;
    if (t.events.size() != fixture["events"].size()) {
      ADD_FAILURE() << name << ": " << t.events.size() << " events";
      continue;
    }
    for (std::size_t i = 0; i < t.events.size(); ++i) {
      const json& e = fixture["events"][i];
      EXPECT_NEAR(t.events[i].beat, e[0].get<double>(), 1e-6) << name << " " << i;
      EXPECT_EQ(t.events[i].bell, e[1].get<int>()) << name << " " << i;
      EXPECT_NEAR(t.events[i].velocity, e[2].get<double>(), 1e-6) << name << " " << i;
      EXPECT_NEAR(t.events[i].confidence, e[3].get<double>(), 1e-6) << name << " " << i;
    }
    if (t.learnedSamples.size() != fixture["samples"].size()) {
      ADD_FAILURE() << name << ": " << t.learnedSamples.size() << " samples";
      continue;
    }
    for (std::size_t i = 0; i < t.learnedSamples.size(); ++i) {
      const json& s = fixture["samples"][i];
      EXPECT_EQ(t.learnedSamples[i].bell, s[0].get<int>()) << name << " " << i;
      EXPECT_EQ(t.learnedSamples[i].pcm.size(), s[1].get<std::size_t>()) << name << " " << i;
      EXPECT_NEAR(t.learnedSamples[i].hz, s[2].get<double>(), 1e-6) << name << " " << i;
    }
  }
}

TEST(Fit, SolvesANonNegativeMixture) {
  // Three unit columns on disjoint bins and a fourth overlapping the first.
  ReferenceBank bank(2);
  auto column = [](std::vector<std::size_t> bins) {
    std::vector<double> v(1025, 0.0);
    for (std::size_t k : bins) v[k] = 1;
    return v;
  };
  bank[0] = {column({10}), column({20})};
  bank[1] = {column({30}), column({10, 40})};
  std::vector<double> weights(1025, 1.0);
  Dictionary dict = dictionary(bank, weights);
  EXPECT_EQ(dict.owners, (std::vector<int>{0, 0, 1, 1}));
  EXPECT_NEAR(dict.gram[0 * 4 + 3], std::sqrt(0.5), 1e-12);
  std::vector<double> y(1025, 0.0);
  y[10] = 2, y[20] = 1, y[30] = -1, y[3] = 100;  // bins below 8 never count
  FrameFit f = fit(dict, y, {});
  EXPECT_NEAR(f.h[0], 2, 1e-6);
  EXPECT_NEAR(f.h[1], 1, 1e-6);
  EXPECT_EQ(f.h[2], 0);
  EXPECT_EQ(f.h[3], 0);
  EXPECT_NEAR(f.explained, 5, 1e-6);
  FrameFit warm = fit(dict, y, f.h);
  EXPECT_EQ(warm.h, f.h);
}

}  // namespace
}  // namespace velarin
