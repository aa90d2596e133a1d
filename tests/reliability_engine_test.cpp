// References kept in statics outlive an engine: the sim plays many games in
// one process, each with a new engine, and the board's shared grids and the
// star piece's reference stay from the game before. Such a reference must read
// empty in the next engine, never hand out the object it named, which is gone.
#include <gtest/gtest.h>

#include <memory>

#include "platform/Engine.hpp"

namespace {

TEST(ReliabilityEngine, AReferenceFromAnEngineThatIsGoneReadsEmptyInTheNext) {
  gf::ObjRef kept;
  {
    auto first = std::make_unique<gf::Engine>(nullptr, 1);
    gf::GameObject& star = first->createObject("StarWin(Clone)");
    kept = gf::ObjRef(&star);
    ASSERT_TRUE(kept);
  }
  gf::Engine next(nullptr, 1);
  // The next game builds its scene the same way, so its objects take the same
  // places in the object table.
  gf::GameObject& other = next.createObject("StarWin(Clone)");
  EXPECT_EQ(kept.get(), nullptr) << "a reference from the last engine names a freed object";
  EXPECT_NE(kept.get(), &other);
}

}  // namespace
