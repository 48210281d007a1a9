/*
 * Copies, moves and reassigns CA_ClonePtr and checks by address who owns which object. A copy must
 * own new objects all the way down, while a move must hand over the same object and leave the
 * source empty. Node is a plain struct that links to itself, and Shape and Circle bring a virtual
 * Clone, so both ways of copying are covered.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/ca_clone_ptr.h"

namespace {

// Node has no Clone, so copying one goes through its copy constructor, which copies next in turn
// and so the whole chain.
struct Node {
    std::string name;
    CA_ClonePtr<Node> next;
};

// A class that owns through the pointer and defaults its copy, as the model's classes do.
struct Owner {
    CA_ClonePtr<Node> head;
    std::vector<CA_ClonePtr<Node>> list;
};

// A copy made from the static type would cut a Circle down to a Shape; the virtual Clone lets the
// object choose its own type.
struct Shape {
    virtual ~Shape() = default;
    virtual std::string Kind() const { return "shape"; }
    virtual std::unique_ptr<Shape> Clone() const { return std::make_unique<Shape>(*this); }
};

struct Circle : Shape {
    explicit Circle(float r) : radius(r) {}
    std::string Kind() const override { return "circle"; }
    std::unique_ptr<Shape> Clone() const override { return std::make_unique<Circle>(*this); }
    float radius;
};

TEST(ClonePtr, CopyOwnsACopyOfTheWholeTree) {
    Owner a;
    a.head = std::make_unique<Node>(Node{"first", std::make_unique<Node>(Node{"second", {}})});
    a.list.emplace_back(std::make_unique<Node>(Node{"item", {}}));
    // An empty entry in the list must copy to an empty entry, not be followed or dropped.
    a.list.emplace_back(nullptr);

    Owner b = a;
    ASSERT_TRUE(b.head && b.head->next);
    EXPECT_NE(b.head.get(), a.head.get());
    EXPECT_NE(b.head->next.get(), a.head->next.get());
    ASSERT_EQ(b.list.size(), 2u);
    EXPECT_NE(b.list[0].get(), a.list[0].get());
    EXPECT_EQ(b.list[1], nullptr);
    b.head->next->name = "changed";
    b.list[0]->name = "changed";
    EXPECT_EQ(a.head->next->name, "second");
    EXPECT_EQ(a.list[0]->name, "item");

    // Assignment is tried over a pointer that already owns a node, which the copy has to replace.
    Owner c;
    c.head = std::make_unique<Node>(Node{"old", {}});
    c = a;
    EXPECT_EQ(c.head->next->name, "second");
    EXPECT_NE(c.head.get(), a.head.get());

    const CA_ClonePtr<Node> empty;
    const CA_ClonePtr<Node> copied = empty;
    EXPECT_FALSE(copied);
}

TEST(ClonePtr, CopiesThroughCloneSoADerivedObjectStaysWhole) {
    CA_ClonePtr<Shape> shape = std::make_unique<Circle>(2.5f);
    const CA_ClonePtr<Shape> copy = shape;
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), shape.get());
    EXPECT_EQ(copy->Kind(), "circle");
    EXPECT_EQ(static_cast<const Circle&>(*copy).radius, 2.5f);
}

TEST(ClonePtr, MoveLeavesTheSourceEmpty) {
    CA_ClonePtr<Node> a = std::make_unique<Node>(Node{"a", {}});
    Node* const object = a.get();
    CA_ClonePtr<Node> b = std::move(a);
    EXPECT_FALSE(a);
    EXPECT_EQ(b.get(), object);
    CA_ClonePtr<Node> c;
    c = std::move(b);
    EXPECT_FALSE(b);
    EXPECT_EQ(c.get(), object);
    // After release the pointer no longer owns the node, so a unique_ptr takes it at once;
    // otherwise it would leak.
    std::unique_ptr<Node> taken(c.release());
    EXPECT_FALSE(c);
    EXPECT_EQ(taken.get(), object);
}

TEST(ClonePtr, AssigningFromItselfOrFromWhatItOwnsIsSafe) {
    CA_ClonePtr<Node> a = std::make_unique<Node>(Node{"a", {}});
    Node* const object = a.get();
    CA_ClonePtr<Node>& alias = a;
    a = alias;
    EXPECT_EQ(a.get(), object);
    EXPECT_EQ(a->name, "a");

    // The source is part of the tree the assignment replaces: it is copied before it goes.
    CA_ClonePtr<Node> chain =
        std::make_unique<Node>(Node{"1", std::make_unique<Node>(Node{"2", {}})});
    // Freeing node 1 first would also destroy node 2, the source of the copy.
    chain = chain->next;
    ASSERT_TRUE(chain);
    EXPECT_EQ(chain->name, "2");
    EXPECT_FALSE(chain->next);

    chain = nullptr;
    EXPECT_FALSE(chain);
}

}  // namespace
