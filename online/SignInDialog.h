#pragma once
#include <functional>
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Text.h"
#include "platform/core/Visual.h"

// The desktop's way into an account: an e-mail field, a password field shown as dots, and the
// choice to create the account rather than sign in to it, which asks for the display name others
// see (a generated one to start with). Typed text, paste, Tab between the fields and Enter to
// send; Esc closes it. Nothing leaves it before the e-mail passes EmailKey.
class SignInDialog : public dl::BehaviourOf<SignInDialog> {
 public:
  static constexpr const char* kKind = "SignInDialog";
  static constexpr size_t kFieldLimit = 512;  // bytes a field takes; enough to refuse long ones

  dl::GameObject* dialog = nullptr;
  dl::Text* email_text = nullptr;
  dl::Text* password_text = nullptr;
  dl::Image* email_box = nullptr;
  dl::Image* password_box = nullptr;
  dl::Image* create_tick = nullptr;
  dl::Text* send_label = nullptr;
  dl::Text* dialog_stat = nullptr;
  dl::GameObject* name_row = nullptr;  // the display name's label and field, shown when creating
  dl::Text* name_text = nullptr;
  dl::Image* name_box = nullptr;

  // The e-mail and password to send, and whether to create the account.
  using Send = std::function<void(const std::string& email, const std::string& password, bool create,
                                  const std::string& displayName)>;
  Send onSend;

  void describe(dl::Fields& f) override;
  void start() override;
  void update() override;
  bool onBack() override;
  void onDestroy() override;

  void open();
  bool isOpen() const;
  int focused() const { return focus_; }  // 0 the e-mail, 1 the password, 2 the display name
  bool creating() const { return create_; }
  const std::string& email() const { return email_; }
  const std::string& displayName() const { return name_; }
  const std::string& refusal() const { return refusal_; }

  void focusEmail() { focus_ = 0; }
  void focusPassword() { focus_ = 1; }
  void focusName() {
    if (create_) focus_ = 2;
  }
  void toggleCreate();
  void sendSignIn();
  void closeSignIn();

  void typed(const std::string& utf8);
  void key(const std::string& key);

  static void registerOps();

 private:
  std::string& field() { return focus_ == 0 ? email_ : focus_ == 1 ? password_ : name_; }
  void erase();
  void forgetPassword();

  std::string email_, password_, name_, refusal_;
  int focus_ = 0;
  bool create_ = false;
};
