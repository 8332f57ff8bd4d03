/*
 * Keeps a card's sprite in step with its view and the state of the table. Awake finds or adds the
 * sprite and pointer box, and Refresh then writes only what has changed.
 */
#include "table/card_sprite.h"

#include "platform/camera.h"
#include "rules/card_view.h"
#include "rules/game_manager.h"
#include "table/trick_follow.h"

namespace hokm {

void CardSprite::Awake() {
  Node& n = node();
  view_ = n.GetComponent<CardView>();
  sprite_ = n.GetComponent<SpriteRenderer>();
  if (sprite_ == nullptr) sprite_ = &n.AddComponent<SpriteRenderer>();
  sprite_->size = kCardSize;
  if (n.GetComponent<BoxCollider2D>() == nullptr) n.AddComponent<BoxCollider2D>().size = kCardSize;
  Refresh();
}

void CardSprite::Refresh() {
  if (view_ == nullptr || sprite_ == nullptr) return;
  const std::string& picture = view_->IsFaceUp() ? view_->image : view_->backImage;
  if (sprite_->sprite != picture) sprite_->sprite = picture;
  const GameManager* table = GameManager::Instance();
  // Without a table or a card nothing is dimmed, so a card shown outside a match keeps its full
  // colour.
  const bool dim = table && view_->card && ShowsDimmed(*table, *view_->card);
  if (dim != dimmed_) {
    dimmed_ = dim;
    sprite_->color = dim ? Color{0.5f, 0.5f, 0.5f, 1} : Color{};
  }
}

}  // namespace hokm
