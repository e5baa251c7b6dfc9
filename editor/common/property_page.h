#pragma once

namespace velmo {

// A page of the Properties bar that can load its controls again from what it shows. The bar asks
// it instead of rebuilding itself when the same pages are shown again.
class IPropertyPage {
 public:
  virtual ~IPropertyPage() = default;
  virtual void ReloadControls() = 0;
};

}  // namespace velmo
