/*
 * Runs the shop screen, where a category and a row pick an item to show and buy. The selection
 * lives in catid and iid; setCategory draws the rows, selGun shows the chosen row's bars, price
 * and description, and canBuy decides how the buy button looks. unlockItem passes the selection to
 * the buy method of its category, then redraws through setCategory and selGun. A purchase changes
 * both the player's record and the shared state that the screen reads, and paid takes the coins at
 * the end.
 */
#include "screens/Market.h"

#include "online/GamesIds.h"
#include "online/PlayGame.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/core/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Ops.h"
#include "platform/core/Text.h"
#include "platform/core/Visual.h"
#include "screens/MessageStrip.h"
#include "shell/Catalogue.h"
#include "shell/GlobalData.h"
#include "shell/PlayerRecord.h"
#include "shell/SID.h"
#include "shell/Tutorial.h"
#include "units/Gun.h"
#include "units/GunUpdateDetails.h"
#include "units/ProBar.h"

namespace {

constexpr const char* kAchReady = GamesIds::achievement_im_ready;
constexpr const char* kAchBusiness = GamesIds::achievement_just_a_good_business;
constexpr const char* kAchValuable = GamesIds::achievement_something_valuable;
constexpr const char* kAchWork = GamesIds::achievement_we_got_work_to_do;

const dl::Color kWhite{1, 1, 1, 1};
const dl::Color kYellow{1.0f, 0.86f, 0.25f, 1};

struct Row {
  std::string name;
  std::string picture;
};
// Rows of the four categories, as the catalogue lists them: ground guns, air guns, components and
// the features, which choose their pictures by level.
std::vector<std::vector<Row>> rowsOf() {
  const Catalogue& c = ctx().catalogue();
  std::vector<std::vector<Row>> rows(4);
  // Any kind other than "ground" lands in the second category.
  for (const Catalogue::Gun& g : c.guns()) rows[g.kind == "ground" ? 0 : 1].push_back({g.key, g.picture});
  for (const Catalogue::Component& p : c.components()) rows[2].push_back({p.key, p.picture});
  // The picture stays empty because setCategory asks featurePicture for it.
  for (const Catalogue::Feature& f : c.features()) rows[3].push_back({f.key, ""});
  return rows;
}

// Gives null for a row outside the list, which callers use as their range check.
const Catalogue::Component* componentOfRow(int row) {
  const auto& all = ctx().catalogue().components();
  return row >= 0 && row < static_cast<int>(all.size()) ? &all[static_cast<size_t>(row)] : nullptr;
}

const Catalogue::Feature* featureOfRow(int row) {
  const auto& all = ctx().catalogue().features();
  return row >= 0 && row < static_cast<int>(all.size()) ? &all[static_cast<size_t>(row)] : nullptr;
}

const char* const kBuilderNames[] = {"John", "Kelly", "Mord"};

// Position of `v` among the first three values of a ladder: the step it can buy next; -1 when the
// ladder is complete or the value is not on it.
int ladderStep(const Market::Ladder& l, int v) {
  // The index is also the index of the price to pay, and the purchase moves on to values[i + 1].
  // With values 10, 20, 30, 40, a value of 20 gives step 1: prices[1] buys 30. The last value, 40,
  // gives -1.
  for (int i = 0; i < 3; ++i)
    if (l.values[static_cast<size_t>(i)] == v) return i;
  return -1;
}

std::string priceText(int p) { return std::to_string(p) + " C"; }

// This helper and the two below ignore null, so a scene may leave out a text, image or component.
void setText(dl::Text* t, const std::string& s) {
  if (t) t->text = s;
}
void setActive(dl::Component* c, bool on) {
  if (c) c->obj().setActive(on);
}
void setSprite(dl::Image* i, const std::string& s) {
  if (i) i->sprite = s;
}
}  // namespace

// Builds the ladders from the catalogue on each call, indexed by feature row. Rows without a
// feature keep a default ladder.
std::array<Market::Ladder, 4> Market::ladders() {
  std::array<Ladder, 4> out{};
  for (int r = 0; r < 4; ++r)
    if (const Catalogue::Feature* f = featureOfRow(r))
      out[static_cast<size_t>(r)] = {f->key, f->values, f->marketPrices};
  return out;
}

// The names given here need not match the members: priceLabel goes by "vlu" and iid by "iid",
// while the bars and lists are flattened to plain names.
void Market::describe(dl::Fields& f) {
  f.ref("damage", bars.damage);
  f.ref("speed", bars.speed);
  f.ref("range", bars.range);
  f.ref("rate", bars.rate);
  f.ref("desc", desc);
  f.ref("vlu", priceLabel);
  f.ref("coins_value", coins_value);
  f.ref("msg", msg);
  f.ref("a_msg", a_msg);
  f.ref("tut", tut);
  f.ref("guns", lists.guns);
  f.ref("cats", lists.cats);
  f.ref("shines", lists.shines);
  f.ref("imgs", lists.imgs);
  f.ref("txts", lists.txts);
  f.ref("stats", lists.stats);
  f.ref("litems", lists.litems);
  f.ref("i1s", lists.i1s);
  f.ref("i2s", lists.i2s);
  f.ref("i3s", lists.i3s);
  f.ref("i4s", lists.i4s);
  f.ref("buy_fx", buy_fx);
  f.ref("buy", buy);
  f.val("coins", coins);
  f.val("catid", catid);
  f.val("iid", iid);
}

void Market::start() {
  current_.take(this);
  // A scene started on its own (development) has not been through the login's shared-state load.
  if (ctx().shared().idata.empty()) ctx().shared().loadShared();
  if (buy_fx) buy_fx->setVolume(PlayerRecord::Settings::fxv());
  // coins is a working copy of the bank's balance; unlockItem reads it afresh before a purchase.
  coins = PlayerRecord::Bank::coins();
  setText(coins_value, std::to_string(coins) + " C");
  if (tut) {
    tut->tut_id = -2;
    tut->begin();
  }
  // The category comes first, because selGun resolves its row through catid.
  setCategory(1);
  selGun(0);
}

// Pairs with the take in start.
void Market::onDestroy() { current_.release(); }

std::string Market::getGName(int n) {
  const Catalogue::Gun* g = ctx().catalogue().gun(n);
  return g ? g->key : "";
}

// The row order here must match featurePicture, the switch in buyFeature and the catalogue's
// feature list. The values come from the shared state, so a purchase has to update that as well as
// the record.
int Market::featureValue(int row) {
  switch (row) {
    case 0: return ctx().shared().refiller_loading_time;
    case 1: return ctx().shared().megabooster_loading_time;
    case 2: return ctx().shared().init_gamepoints;
    case 3: return ctx().shared().current_max;
    default: return 0;
  }
}

std::string Market::featurePicture(int row, int value) {
  switch (row) {
    case 0: return "refill_all";
    case 1: return "boost_red";
    // The GP amounts and builder numbers are literals here while the ladders come from the
    // catalogue, so a change to the ladder values has to be carried over by hand. Any other amount
    // falls back to the first picture.
    case 2: return value == 6000 ? "st3_gp" : value == 2500 ? "st2_gp" : "st1_gp";
    case 3: return value == 2 ? "builder_3" : (value == 3 || value == 4) ? "builder_4" : "builder_2";
    default: return "";
  }
}

// Turns a row of the current category into a gun id. The two differ because each category lists
// only its own kind, so the row is mapped through the gun's key. Gives -1 for categories 3 and 4
// and for a row past the end.
int Market::gunOfRow(int row) const {
  if (catid != 1 && catid != 2) return -1;
  const std::vector<Row> rows = rowsOf()[static_cast<size_t>(catid - 1)];
  return row >= 0 && row < static_cast<int>(rows.size()) ? ctx().catalogue().gunId(rows[static_cast<size_t>(row)].name)
                                                         : -1;
}

// Coins play no part here: an item the player cannot afford still counts as buyable, and the buy
// methods refuse it with a message.
bool Market::canBuy() const {
  if (int gun_id = gunOfRow(iid); gun_id >= 0) {
    const Catalogue::Gun* gun = ctx().catalogue().gun(gun_id);
    return gun && gun->marketPrice != 0 && !ctx().shared().unlocked(gun->key);
  }
  if (catid == 3) {
    const Catalogue::Component* c = componentOfRow(iid);
    return c && !ctx().shared().unlocked(c->key);
  }
  if (catid == 4 && iid >= 0 && iid < 4)
    return ladderStep(ladders()[static_cast<size_t>(iid)], featureValue(iid)) >= 0 ||
           (iid >= 2 && featureValue(iid) != ladders()[static_cast<size_t>(iid)].values[3]);
  return false;
}

void Market::setStars(const std::vector<dl::Image*>& strs, int v, const std::array<int, 3>& cv) {
  // The stars count the position of v in cv, and a value not in cv fills none. setCategory passes
  // ladder values 1 to 3, so a feature still at values[0] shows three empty stars and one at
  // values[2] shows two filled.
  int filled = v == cv[0] ? 1 : v == cv[1] ? 2 : v == cv[2] ? 3 : 0;
  for (size_t i = 0; i < strs.size() && i < 3; ++i)
    setSprite(strs[i], static_cast<int>(i) < filled ? "star_fill" : "star_empty");
}

void Market::setCategory(int cid) {
  // An unknown category leaves the current one in place, which also keeps the index cid - 1 below
  // within the four categories.
  if (cid < 1 || cid > 4) return;
  catid = cid;
  // The chosen tab gets an alpha of 200/255, about 0.78, and the others 100/255, about 0.39.
  for (size_t i = 0; i < lists.cats.size(); ++i)
    if (lists.cats[i]) lists.cats[i]->color = {0, 0, 0, (static_cast<int>(i) == cid - 1 ? 200 : 100) / 255.0f};

  // Everything is first put back to a common state, since the previous category may have hidden
  // rows or shown stars. The loops further down then hide and unlock only what this category
  // needs.
  for (auto* r : lists.litems)
    if (r) r->setActive(true);
  for (auto* s : lists.shines)
    if (s) s->setActive(false);
  const std::vector<dl::Image*>* starRows[] = {&lists.i1s, &lists.i2s, &lists.i3s, &lists.i4s};
  for (auto* row : starRows)
    for (auto* s : *row) setActive(s, false);
  if (static_cast<size_t>(cid - 1) < lists.shines.size() && lists.shines[cid - 1])
    lists.shines[cid - 1]->setActive(true);
  for (auto* i : lists.imgs) setActive(i, true);
  for (auto* s : lists.stats) {
    setActive(s, true);
    setSprite(s, "lock");
  }

  const std::vector<Row> rows = rowsOf()[static_cast<size_t>(cid - 1)];
  // The screen has four row slots. A category with fewer items hides the rest, and items past the
  // fourth are not drawn. Lists shorter than four give null here, which the helpers accept.
  for (size_t r = 0; r < 4; ++r) {
    dl::Image* img = r < lists.imgs.size() ? lists.imgs[r] : nullptr;
    dl::Text* txt = r < lists.txts.size() ? lists.txts[r] : nullptr;
    dl::Image* lock = r < lists.stats.size() ? lists.stats[r] : nullptr;
    if (r >= rows.size()) {
      if (r < lists.litems.size() && lists.litems[r]) lists.litems[r]->setActive(false);
      setActive(img, false);
      setActive(lock, false);
      setText(txt, "");
      continue;
    }
    setText(txt, rows[r].name);
    // Feature names sit above their star row; the other names are centred on the row.
    if (txt) txt->obj().localPos.y = cid == 4 ? 13.0f : 0.0f;
    bool owned = false;
    if (cid == 4) {
      int v = featureValue(static_cast<int>(r));
      setSprite(img, featurePicture(static_cast<int>(r), v));
      // Features are not looked up in the unlocked map; ownership is read from their value.
      // Starting GP counts as owned above the default, builders above 1, and the two loading times
      // once they differ from kNotBought.
      owned = r == 2 ? v > PlayerRecord::Bank::kDefaultIntgp : r == 3 ? v > 1 : v != PlayerRecord::Bank::kNotBought;
    } else {
      setSprite(img, rows[r].picture);
      owned = ctx().shared().unlocked(rows[r].name);
    }
    // Each lock image was set to "lock" above, so only owned rows need a change.
    if (owned) setSprite(lock, "unlock");
  }

  if (cid == 4) {
    for (size_t r = 0; r < 4; ++r) {
      // Taken as a copy, because ladders() returns a temporary.
      const Ladder l = ladders()[r];
      for (auto* s : *starRows[r]) setActive(s, true);
      setStars(*starRows[r], featureValue(static_cast<int>(r)), {l.values[1], l.values[2], l.values[3]});
    }
  }
}

// Despite its name, the argument is a row in the current category, not a gun id.
void Market::selGun(int gid) {
  // Set before anything else because canBuy, called below, reads iid and not the argument.
  iid = gid;
  for (size_t i = 0; i < lists.txts.size(); ++i)
    if (lists.txts[i]) lists.txts[i]->color = static_cast<int>(i) == gid ? kYellow : kWhite;

  auto showBars = [&](float d, float s, float r, float t) {
    if (bars.damage) bars.damage->prog = d;
    if (bars.speed) bars.speed->prog = s;
    if (bars.range) bars.range->prog = r;
    if (bars.rate) bars.rate->prog = t;
  };

  int gun_id = gunOfRow(gid);
  // Categories 3 and 4 also get -1 from gunOfRow, so the category is checked too; only a gun
  // category with no gun in that row is blanked here.
  if (catid <= 2 && gun_id < 0) {
    showBars(0, 0, 0, 0);
    setText(priceLabel, "");
    setText(desc, "");
    return;
  }
  if (gun_id >= 0) {
    // lists.guns is indexed by gun id, not by row, so its order in the scene must follow the
    // catalogue's ids.
    Gun* gun = lists.guns.size() > static_cast<size_t>(gun_id) ? lists.guns[static_cast<size_t>(gun_id)] : nullptr;
    if (!gun) {
      showBars(0, 0, 0, 0);
      setText(priceLabel, "");
      setText(desc, "");
      return;
    }
    const int ratePercent = gun->base.f_rate * 100 / GunUpdateDetails::m_rate;  // whole, as the other bars
    // Each bar is a percentage of the matching GunUpdateDetails figure with the fraction cut off,
    // not rounded: a ratio of 0.456 shows as 45.
    showBars(static_cast<float>(static_cast<int>(gun->base.f_pow / GunUpdateDetails::m_strength * 100)),
             static_cast<float>(static_cast<int>(gun->base.f_speed / GunUpdateDetails::m_speed * 100)),
             static_cast<float>(
                 static_cast<int>(static_cast<float>(gun->base.f_range) / GunUpdateDetails::m_range * 100)),
             static_cast<float>(ratePercent));
    const Catalogue::Gun* sold = ctx().catalogue().gun(gun_id);
    setText(priceLabel, canBuy() ? priceText(sold->marketPrice) : "ALREADY UNLOCKED");
    setText(desc, sold->description);
    return;
  }

  // Components and features have no gun figures, so the bars are emptied for both.
  showBars(0, 0, 0, 0);
  if (catid == 3) {
    const Catalogue::Component* c = componentOfRow(gid);
    if (!c) {
      setText(priceLabel, "");
      setText(desc, "");
      return;
    }
    setText(priceLabel, canBuy() ? priceText(c->marketPrice) : "ALREADY UNLOCKED");
    setText(desc, c->description);
    return;
  }
  if (catid != 4 || gid < 0 || gid > 3) {
    setText(priceLabel, "");
    setText(desc, "");
    return;
  }
  const Ladder l = ladders()[static_cast<size_t>(gid)];
  const Catalogue::Feature& f = *featureOfRow(gid);
  const int v = featureValue(gid);
  int step = ladderStep(l, v);
  // The step picks the price and the description of the next purchase, not of what is already
  // owned.
  if (step >= 0) {
    setText(priceLabel, priceText(l.prices[static_cast<size_t>(step)]));
    setText(desc, f.descriptions[static_cast<size_t>(step)]);
  } else if (gid >= 2 && v != l.values[3]) {
    // Starting GP and builders off their ladder read as not bought yet.
    setText(priceLabel, priceText(l.prices[0]));
    setText(desc, f.descriptions[0]);
  } else {
    setText(priceLabel, "ALL UNLOCKED");
    // With the ladder complete, the last step's description stays on show.
    setText(desc, f.descriptions[2]);
  }
}

// Last part of every purchase. The caller must have checked that coins cover the price and must
// have stored the item already, since the shared state is loaded again here.
void Market::paid(int price) {
  coins -= price;
  PlayerRecord::Bank::setCoins(coins);
  setText(coins_value, std::to_string(coins) + " C");
  // Battles started later in this process read the mirrors and the map.
  ctx().shared().loadShared();
  play(buy_fx);
}

// Returns nothing, so the buy methods can refuse and leave in a single return statement.
void Market::refused(const std::string& m) {
  showmsg(m);
  play(ctx().shared().wclick);
}

void Market::buyGun(int gun_id) {
  const Catalogue::Gun* gun = ctx().catalogue().gun(gun_id);
  // A gun without an object in lists.guns is ignored without a message. A negative id becomes a
  // huge size_t and fails the size check too.
  if (!gun || lists.guns.size() <= static_cast<size_t>(gun_id) || !lists.guns[static_cast<size_t>(gun_id)]) return;
  const std::string key = gun->key;
  const int price = gun->marketPrice;
  // Ownership is tested before the coins, so an owner who is short of coins is told about the
  // purchase and not about the price.
  if (ctx().shared().unlocked(key)) return refused("You have already purchased this item");
  if (coins < price) return refused("Not enough coins to buy the item");
  PlayGame::unlockAchievement(kAchReady);
  showmsg("Item successfully purchased");
  PlayerRecord::Batch change;  // the item and its price are saved together
  PlayerRecord::Bank::setItem(key);
  ctx().shared().idata[key] = true;
  // change is still alive here, so the new balance set in paid belongs to the same batch as the
  // item.
  paid(price);
}

void Market::buyComponent(int row) {
  const Catalogue::Component* c = componentOfRow(row);
  if (!c) return;
  const std::string key = c->key;
  const int price = c->marketPrice;
  if (ctx().shared().unlocked(key)) return refused("You have already purchased this item");
  if (coins < price) return refused("Not enough coins to buy this item");
  // Two of the components earn an extra achievement; the one below goes with any component.
  if (key == GlobalData::GUNPAD || key == GlobalData::OILCOMPONENT) PlayGame::unlockAchievement(kAchBusiness);
  PlayGame::unlockAchievement(kAchValuable);
  showmsg("You have successfully purchased this item");
  PlayerRecord::Batch change;
  PlayerRecord::Bank::setItem(key);
  ctx().shared().idata[key] = true;
  paid(price);
}

void Market::buyFeature(int row) {
  if (row < 0 || row > 3) return;
  const Ladder l = ladders()[static_cast<size_t>(row)];
  const bool builder = row == 3;
  // Read before the purchase and used to the end of the method, so it keeps meaning the step being
  // bought.
  const int step = ladderStep(l, featureValue(row));
  if (step < 0)
    return refused(builder ? "You have already purchased all the builders"
                           : "You have already purchased the full package");
  const int price = l.prices[static_cast<size_t>(step)];
  if (coins < price)
    return refused(builder ? "Not enough coins to unlock this builder" : "Not enough coins to buy this feature");

  // In range because step is at most 2: the third purchase pays prices[2] and reaches values[3].
  // The same limit keeps kBuilderNames[step] within its three names.
  const int next = l.values[static_cast<size_t>(step) + 1];
  showmsg(builder ? std::string("You have successfully unlock builder ") + kBuilderNames[step]
                  : std::string("You have successfully purchased this feature"));
  PlayerRecord::Batch change;
  // Each case writes the same value to the record and to the shared field that featureValue reads
  // for that row.
  switch (row) {
    case 0:
      PlayerRecord::Bank::setRrt(next);
      ctx().shared().refiller_loading_time = next;
      break;
    case 1:
      PlayerRecord::Bank::setBrt(next);
      ctx().shared().megabooster_loading_time = next;
      break;
    case 2:
      PlayerRecord::Bank::setIntgp(next);
      ctx().shared().init_gamepoints = next;
      break;
    // Only row 3, the builders, gets here, as the range was checked at the top.
    default:
      PlayerRecord::Bank::setBid(next);
      ctx().shared().current_max = next;
      break;
  }
  // Step 0 means this was the first purchase on the ladder, so later steps do not ask for these
  // achievements again.
  if (step == 0 && (row == 0 || builder)) PlayGame::unlockAchievement(kAchBusiness);
  if (step == 0 && builder) PlayGame::unlockAchievement(kAchWork);
  paid(price);
}

void Market::unlockItem() {
  // The price checks below compare against this field, so it is taken from the bank again and not
  // trusted from start.
  coins = PlayerRecord::Bank::coins();
  if (catid == 1 || catid == 2) {
    if (int gun_id = gunOfRow(iid); gun_id >= 0) buyGun(gun_id);
  } else if (catid == 3) {
    buyComponent(iid);
  } else if (catid == 4) {
    buyFeature(iid);
  }
  // Redraws locks, stars, price and description after a purchase or a refusal alike. setCategory
  // leaves iid alone, so the same row is selected again.
  setCategory(catid);
  selGun(iid);
}

void Market::showmsg(const std::string& m) { MessageStrip::show(*this, msg, a_msg, m); }

void Market::resetAnim() { MessageStrip::hide(a_msg); }

void Market::gotoHome() {
  play(ctx().shared().bclick);
  dl::Engine::get().loadScene(SID::MenuStatic);
}

void Market::update() {
  if (!buy) return;
  // Grey is only a look: a press still reaches unlockItem, which explains the refusal. Checking on
  // each update keeps the colour right after a change of row, category or ownership.
  buy->color = canBuy() ? kWhite : dl::Color{0.55f, 0.55f, 0.55f, 1};
}

// The strings are the names the operations are registered under, so renaming a method here must
// leave them as they are.
void Market::registerOps() {
  auto& ops = dl::Ops::get();
  ops.cls<Market>();
  ops.op<Market>("setCategory", &Market::setCategory);
  ops.op<Market>("selGun", &Market::selGun);
  ops.op<Market>("unlockItem", &Market::unlockItem);
  ops.op<Market>("resetAnim", &Market::resetAnim);
  ops.op<Market>("gotoHome", &Market::gotoHome);
  ops.op<Market>("showmsg", &Market::showmsg);
}
