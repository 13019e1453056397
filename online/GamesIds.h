/*
 * Holds the names as plain string constants, single ones first and then three ordered lists;
 * nothing runs here. GamesReports takes such names as ordinary strings, so a misspelt one compiles
 * and is passed on to the service as it stands. The names in the lists have no constant of their
 * own and are reached through their array.
 */
#pragma once

// Names of the games-service achievements and leaderboard. The local games service keys its
// records by these names; a phone build maps them to the store's ids.
namespace GamesIds {
// A board name, for a score report; the constants after it name achievements and belong in unlocks
// or increment steps.
inline constexpr const char* leaderboard_total_score = "leaderboard_total_score";
// Here as in the other single constants the string repeats the identifier letter for letter. The
// string is what the service receives, so renaming the identifier alone changes no record, while
// editing the string makes reports go to another key.
inline constexpr const char* achievement_the_beginning_of_a_long_journey =
    "achievement_the_beginning_of_a_long_journey";
inline constexpr const char* achievement_celebration = "achievement_celebration";
inline constexpr const char* achievement_another_millennium = "achievement_another_millennium";
inline constexpr const char* achievement_trilogy = "achievement_trilogy";
inline constexpr const char* achievement_end_is_near = "achievement_end_is_near";
// The figures in this name and the next ones are just part of the text: no target count is stored
// in this header.
inline constexpr const char* achievement_500_confirmed = "achievement_500_confirmed";
inline constexpr const char* achievement_2k_confirmed = "achievement_2k_confirmed";
inline constexpr const char* achievement_5k_confirmed = "achievement_5k_confirmed";
inline constexpr const char* achievement_10k_confirmed = "achievement_10k_confirmed";
// One letter away from achievement_10k_confirmed; swapping the two compiles and advances the wrong
// achievement.
inline constexpr const char* achievement_10_confirmed = "achievement_10_confirmed";
inline constexpr const char* achievement_fair_collection = "achievement_fair_collection";
inline constexpr const char* achievement_just_a_good_business = "achievement_just_a_good_business";
inline constexpr const char* achievement_we_got_work_to_do = "achievement_we_got_work_to_do";
inline constexpr const char* achievement_something_valuable = "achievement_something_valuable";
inline constexpr const char* achievement_im_ready = "achievement_im_ready";
inline constexpr const char* achievement_evolving = "achievement_evolving";

// Advanced by the battle score at every win, in this order.
inline constexpr const char* kRanks[] = {"achievement_private",
                                         "achievement_private_firstclass",
                                         "achievement_corporal",
                                         "achievement_sergeant",
                                         "achievement_sergeant_firstclass",
                                         "achievement_warrant_officer",
                                         "achievement_lieutenant",
                                         "achievement_captain",
                                         "achievement_major",
                                         "achievement_lieutenant_colonel",
                                         "achievement_colonel",
                                         "achievement_brigadier_general",
                                         "achievement_major_general",
                                         "achievement_lieutenant_general",
                                         "achievement_general",
                                         "achievement_the_boss"};
// Advanced by one at every win.
inline constexpr const char* kWins[] = {"achievement_10_cups", "achievement_50_cups", "achievement_100_trophies",
                                        "achievement_500_trophies", "achievement_1000_stars"};
// Advanced by the earnings at every mission end.
inline constexpr const char* kCollections[] = {"achievement_tiny_collection",  "achievement_minor_collection",
                                               "achievement_small_collection", "achievement_standard_collection",
                                               "achievement_major_collection", "achievement_enormous_collection"};
}  // namespace GamesIds
