/*
 * Makes rows and clones them; a clone keeps its source's index as well as the node properties.
 */
#include "engine/ui/TableViewCell.h"

namespace engine::ui {

RefPtr<TableViewCell> TableViewCell::create() { return make<TableViewCell>(); }

RefPtr<Node> TableViewCell::cloneSelf() const
{
    auto c = make<TableViewCell>();
    c->copyNodeProperties(*this);
    c->idx_ = idx_;
    return c;
}

}  // namespace engine::ui
