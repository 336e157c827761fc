// Opens the host's privacy page.
#pragma once

class PrivacyPolicyAdapter {
  public:
    static void showPrivacyPolicy();
};
