// The upright gauge beside a drive: one segment per point, up to 11; it tells
// its delegate when the 11th segment goes in.
#pragma once

#include <string>

#include "engine/media/sprite.h"

class ScoreBoardDelegate {
  public:
    virtual ~ScoreBoardDelegate() = default;
    virtual void onPassScore() {}
};

class ScoreBoard : public engine::Sprite {
  public:
    static constexpr int kFullScore = 11;

    // Null when the picture cannot be loaded.
    static ScoreBoard* create(const std::string& imageFile);
    bool init(const std::string& imageFile);

    // One segment more; a full board ignores it and does not report again.
    void addScore();
    // One segment less; an empty board stays empty.
    void subScore();
    void resetScore();
    int getScore() const { return m_iScore; }
    void setDelegate(ScoreBoardDelegate* delegate) { m_pDelegate = delegate; }

    const char* className() const override { return "ScoreBoard"; }

  private:
    ScoreBoard() = default;

    int m_iScore = 0;
    ScoreBoardDelegate* m_pDelegate = nullptr;
};
