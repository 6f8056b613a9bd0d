// box2d_pieces: a tangent strip with tight bends, its collider split into convex pieces, each
// piece a b2PolygonShape on one static body; then balls are dropped on it. Exits 1 when Box2D
// would not keep a piece whole (b2PolygonShape::Set merges corners it cannot resolve) or a ball
// never lands on the ground.
#include <cstdio>
#include <vector>

#include <box2d/box2d.h>
#include <vorlane/geometry.h>

int main() {
  // In metres-sized units the corners of a piece stay 0.16 apart, well above Box2D's weld
  // distance, so every piece goes in as it is. Here: units of 1/32 m.
  constexpr float kUnitsPerMetre = 32;
  const std::vector<vorlane::Point> track{{0, 0}, {120, 140}, {150, -40}, {260, 60}, {300, 10}, {420, 90}};

  vorlane::ColliderOptions solid;
  solid.mode = vorlane::BandMode::Tangent;
  solid.thickness = 48;
  solid.curve.steps = 24;
  const vorlane::Collider collider = vorlane::buildCollider(track, solid);
  if (collider.status != vorlane::Status::Ok) {
    std::fprintf(stderr, "box2d_pieces: %s: %s\n", vorlane::describe(collider.status), collider.message.c_str());
    return 1;
  }

  b2World world(b2Vec2(0, -10));
  b2BodyDef groundDef;
  b2Body* ground = world.CreateBody(&groundDef);
  int refused = 0;
  for (const vorlane::Polygon& piece : collider.split.pieces) {
    b2Vec2 corners[b2_maxPolygonVertices];
    for (std::size_t i = 0; i < piece.size(); ++i) corners[i].Set(piece[i].x / kUnitsPerMetre, piece[i].y / kUnitsPerMetre);
    b2PolygonShape shape;
    shape.Set(corners, static_cast<int32>(piece.size()));
    if (shape.m_count != static_cast<int32>(piece.size()) || !shape.Validate()) {
      ++refused;
      continue;
    }
    ground->CreateFixture(&shape, 0);
  }

  // Balls over the track, dropped from above its highest point; each must land on it.
  std::vector<b2Body*> balls;
  for (int i = 0; i < 8; ++i) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set((20 + 50 * i) / kUnitsPerMetre, 260 / kUnitsPerMetre);
    b2Body* ball = world.CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = 0.2f;
    ball->CreateFixture(&circle, 1);
    balls.push_back(ball);
  }
  std::vector<bool> landed(balls.size(), false);
  for (int step = 0; step < 180; ++step) {
    world.Step(1.0f / 60, 8, 3);
    for (std::size_t i = 0; i < balls.size(); ++i)
      for (const b2ContactEdge* edge = balls[i]->GetContactList(); edge; edge = edge->next)
        if (edge->other == ground && edge->contact->IsTouching()) landed[i] = true;
  }
  int missed = 0;
  for (const bool l : landed) missed += l ? 0 : 1;

  std::printf("%zu pieces, %d refused by Box2D; %zu balls dropped, %d missed the ground\n",
              collider.split.pieces.size(), refused, balls.size(), missed);
  return refused == 0 && missed == 0 && !collider.split.pieces.empty() ? 0 : 1;
}
