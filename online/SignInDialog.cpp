/*
 * Collects an e-mail, a password and, for a new account, a display name, and hands them to onSend
 * once they pass the checks. open() takes the text entry, whose callbacks feed typed() and key();
 * both work on the field that focus_ selects. update() redraws the widgets from the stored strings
 * each frame while the dialog is open, so the other methods change state and leave the drawing to
 * it. Closing wipes the password but keeps the e-mail and name for the next opening.
 */
#include "online/SignInDialog.h"

#include "online/DisplayName.h"
#include "online/EmailKey.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ops.h"
#include "platform/ui/TextEntry.h"

namespace {
const dl::Color kFocusBox{1, 0.96f, 0.86f, 1};
const dl::Color kIdleBox{0.78f, 0.72f, 0.62f, 1};

// Counts characters by skipping UTF-8 continuation bytes, those of the form 10xxxxxx. "é" is the
// bytes C3 A9 and counts as one.
size_t utf8Length(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

std::string dots(size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) out += "\u2022";
  return out;
}
}  // namespace

void SignInDialog::describe(dl::Fields& f) {
  f.ref("dialog", dialog);
  f.ref("email_text", email_text);
  f.ref("password_text", password_text);
  f.ref("email_box", email_box);
  f.ref("password_box", password_box);
  f.ref("create_tick", create_tick);
  f.ref("send_label", send_label);
  f.ref("dialog_stat", dialog_stat);
  f.ref("name_row", name_row);
  f.ref("name_text", name_text);
  f.ref("name_box", name_box);
}

void SignInDialog::start() {
  if (dialog) dialog->setActive(false);
}

bool SignInDialog::isOpen() const { return dialog && dialog->activeSelf(); }

void SignInDialog::open() {
  if (!dialog) return;
  dialog->setActive(true);
  forgetPassword();
  refusal_.clear();
  // A remembered e-mail puts the focus on the password, the field that closing emptied.
  focus_ = email_.empty() ? 0 : 1;
  // Seeded by the frame, so a headless run repeats; never from the e-mail.
  if (name_.empty())
    name_ = DisplayName::generated(static_cast<uint32_t>(dl::Engine::get().frameCount()) * 2654435761u);
  // The callbacks capture a bare this, which is why both closeSignIn() and onDestroy() release the
  // entry.
  dl::TextEntry::take(this, {[this](const std::string& t) { typed(t); }, [this](const std::string& k) { key(k); }});
}

void SignInDialog::closeSignIn() {
  forgetPassword();
  dl::TextEntry::release(this);
  if (dialog) dialog->setActive(false);
}

void SignInDialog::onDestroy() {
  forgetPassword();
  dl::TextEntry::release(this);
}

// Returning false while closed lets the back press go on to the next behaviour that may want it.
bool SignInDialog::onBack() {
  if (!isOpen()) return false;
  closeSignIn();
  return true;
}

// Overwritten before it is let go, so the password does not linger in freed memory.
void SignInDialog::forgetPassword() {
  for (char& c : password_) c = '\0';
  password_.clear();
}

void SignInDialog::toggleCreate() {
  create_ = !create_;
  // The name row is hidden when not creating, so focus must not stay on it.
  if (!create_ && focus_ == 2) focus_ = 0;
}

void SignInDialog::typed(const std::string& utf8) {
  std::string& f = field();
  for (char c : utf8)
    if (f.size() < kFieldLimit) f += c;
  refusal_.clear();
}

// Takes away the last whole character, never half of one.
void SignInDialog::erase() {
  std::string& f = field();
  // For "é" the loop pops A9, a continuation byte, goes on, pops C3 and stops. An empty field is
  // left as it is.
  while (!f.empty()) {
    const unsigned char c = static_cast<unsigned char>(f.back());
    f.pop_back();
    if ((c & 0xC0) != 0x80) break;
  }
}

void SignInDialog::key(const std::string& key) {
  // The cycle has three stops only when creating with a name box present: from the password, Tab
  // then goes to 2, otherwise back to 0.
  if (key == "Tab") focus_ = (focus_ + 1) % (create_ && name_box ? 3 : 2);
  else if (key == "Return" || key == "Keypad Enter") sendSignIn();
  else if (key == "Backspace") erase();
  else if (key == "Paste") typed(dl::TextEntry::clipboard());
  else if (key == "Escape" || key == "AC Back") closeSignIn();
}

void SignInDialog::sendSignIn() {
  // The checks run in the order e-mail, password, name, and the first problem found is the one
  // shown. A refusal keeps the dialog open with the typed text in place.
  refusal_ = EmailKey::problem(email_);
  if (refusal_.empty() && password_.empty()) refusal_ = "PLEASE ENTER YOUR PASSWORD";
  // A dialog without the name's field still never names the player after the e-mail.
  if (create_ && name_.empty() && !name_box) name_ = DisplayName::generated(static_cast<uint32_t>(email_.size()));
  if (refusal_.empty() && create_) refusal_ = DisplayName::problem(name_);
  if (!refusal_.empty()) return;
  // Copied first because closeSignIn() wipes password_ before onSend gets to run.
  const std::string password = password_;
  closeSignIn();
  if (onSend) onSend(email_, password, create_, name_);
}

void SignInDialog::update() {
  if (!isOpen()) return;
  // The caret changes twice a second: at 1.2 s the product 2.4 is cut to 2, even, so it shows; at
  // 1.7 s it is cut to 3 and the caret is hidden.
  const bool caret = static_cast<long>(dl::Engine::get().time() * 2) % 2 == 0;
  if (email_text) email_text->text = email_ + (focus_ == 0 && caret ? "|" : "");
  // One dot per character, so an accented letter does not show as two.
  if (password_text) password_text->text = dots(utf8Length(password_)) + (focus_ == 1 && caret ? "|" : "");
  if (email_box) email_box->color = focus_ == 0 ? kFocusBox : kIdleBox;
  if (password_box) password_box->color = focus_ == 1 ? kFocusBox : kIdleBox;
  if (name_row) name_row->setActive(create_);
  if (name_text) name_text->text = name_ + (focus_ == 2 && caret ? "|" : "");
  if (name_box) name_box->color = focus_ == 2 ? kFocusBox : kIdleBox;
  if (create_tick) create_tick->sprite = create_ ? "tick" : "untick";
  if (send_label) send_label->text = create_ ? "CREATE ACCOUNT" : "SIGN IN";
  if (dialog_stat) dialog_stat->text = refusal_;
}

void SignInDialog::registerOps() {
  auto& ops = dl::Ops::get();
  ops.cls<SignInDialog>();
  ops.op<SignInDialog>("focusEmail", &SignInDialog::focusEmail);
  ops.op<SignInDialog>("focusPassword", &SignInDialog::focusPassword);
  ops.op<SignInDialog>("focusName", &SignInDialog::focusName);
  ops.op<SignInDialog>("toggleCreate", &SignInDialog::toggleCreate);
  ops.op<SignInDialog>("sendSignIn", &SignInDialog::sendSignIn);
  ops.op<SignInDialog>("closeSignIn", &SignInDialog::closeSignIn);
}
