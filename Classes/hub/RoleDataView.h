#pragma once

// A view of the role that can be told to read GameData again. The status bar implements it, so
// that a box which changed the role (the purchase dialog after a refill) can refresh it without
// knowing the bar's class.
class RoleDataView {
  public:
    virtual ~RoleDataView() = default;
    virtual void setRoleData() = 0;
};
