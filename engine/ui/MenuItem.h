#pragma once
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/core/Node.h"

namespace engine {

using MenuCallback = std::function<void(Ref*)>;

// Something a Menu can press. The menu selects it while a finger is on it and activates it
// when the finger lifts on it; activation calls the callback with the item itself.
class MenuItem : public Node {
  public:
    static MenuItem* create();
    static MenuItem* create(MenuCallback callback);
    bool init() override;
    bool initWithCallback(MenuCallback callback);
    std::string typeName() const override { return "MenuItem"; }

    // Calls the callback when the item is enabled.
    virtual void activate();
    virtual void selected();
    virtual void unselected();
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    bool isSelected() const { return selected_; }
    void setCallback(MenuCallback callback) { callback_ = std::move(callback); }

    // The item's area in its parent's coordinates.
    Rect rect() const;

    MenuItem() = default;

  protected:
    MenuCallback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

// Shows one of three nodes: the normal one, the selected one while pressed, the disabled one
// while disabled (each falls back to the normal node when absent).
class MenuItemSprite : public MenuItem {
  public:
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled = nullptr);
    static MenuItemSprite* create(Node* normal, Node* selected, MenuCallback callback);
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled,
                                  MenuCallback callback);
    bool initWithNormalSprite(Node* normal, Node* selected, Node* disabled, MenuCallback callback);
    std::string typeName() const override { return "MenuItemSprite"; }
    std::string describePicture() const override;

    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return normal_; }
    Node* getSelectedImage() const { return selectedImage_; }
    Node* getDisabledImage() const { return disabled_; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

    MenuItemSprite() = default;

  protected:
    void replaceImage(Node*& slot, Node* image);
    void updateImagesVisibility();
    // The node shown in the current state.
    Node* shownImage() const;

    Node* normal_ = nullptr;
    Node* selectedImage_ = nullptr;
    Node* disabled_ = nullptr;
};

// A MenuItemSprite built from picture files; nothing when the normal picture is missing.
class MenuItemImage : public MenuItemSprite {
  public:
    static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile);
    static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                                 const std::string& disabledFile);
    static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                                 MenuCallback callback);
    static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                                 const std::string& disabledFile, MenuCallback callback);
    bool initWithFiles(const std::string& normalFile, const std::string& selectedFile,
                       const std::string& disabledFile, MenuCallback callback);
    std::string typeName() const override { return "MenuItemImage"; }

    MenuItemImage() = default;
};

// An item around a node that shows a string (a Label, a LabelAtlas, ...). It grows a little
// while pressed and greys out while disabled.
class MenuItemLabel : public MenuItem {
  public:
    static MenuItemLabel* create(Node* label);
    static MenuItemLabel* create(Node* label, MenuCallback callback);
    bool initWithLabel(Node* label, MenuCallback callback);
    std::string typeName() const override { return "MenuItemLabel"; }
    std::string describeText() const override;

    Node* getLabel() const { return label_; }
    void setLabel(Node* label);
    // Sets the label's text when it is a Label or a LabelAtlas; the item takes its new size.
    void setString(const std::string& text);
    std::string getString() const { return describeText(); }
    void setDisabledColor(const Color3B& c) { disabledColor_ = c; }
    const Color3B& getDisabledColor() const { return disabledColor_; }

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

    MenuItemLabel() = default;

  protected:
    void fitToLabel();

    Node* label_ = nullptr;
    Color3B colorBackup_;
    Color3B disabledColor_{126, 126, 126};
    float originalScale_ = 1;
};

// A label item in the system font. The font name and size are process-wide settings that
// apply to every font item created after they are set.
class MenuItemFont : public MenuItemLabel {
  public:
    static void setFontName(const std::string& name);
    static const std::string& fontName();
    static void setFontSize(int size);
    static int fontSize();

    static MenuItemFont* create(const std::string& text);
    static MenuItemFont* create(const std::string& text, MenuCallback callback);
    bool initWithString(const std::string& text, MenuCallback callback);
    std::string typeName() const override { return "MenuItemFont"; }

    // This item's own font, changed after creation.
    void setFontNameObj(const std::string& name);
    const std::string& fontNameObj() const { return fontName_; }
    void setFontSizeObj(int size);
    int fontSizeObj() const { return fontSize_; }

    MenuItemFont() = default;

  private:
    void rebuildLabel();

    std::string fontName_;
    int fontSize_ = 0;
};

// Cycles through its sub-items on each activation; the current one is shown.
class MenuItemToggle : public MenuItem {
  public:
    static MenuItemToggle* create();
    static MenuItemToggle* create(MenuItem* item);
    static MenuItemToggle* createWithCallback(MenuCallback callback,
                                              const std::vector<MenuItem*>& items);
    template <typename... Items>
    static MenuItemToggle* createWithCallback(MenuCallback callback, MenuItem* first,
                                              Items*... rest) {
        return createWithCallback(std::move(callback), std::vector<MenuItem*>{first, rest...});
    }
    bool initWithItems(MenuCallback callback, const std::vector<MenuItem*>& items);
    ~MenuItemToggle() override;
    std::string typeName() const override { return "MenuItemToggle"; }
    std::string describeText() const override;
    std::string describePicture() const override;

    void addSubItem(MenuItem* item);
    const std::vector<MenuItem*>& getSubItems() const { return subItems_; }
    // Out-of-range indexes leave the toggle unchanged.
    void setSelectedIndex(unsigned index);
    unsigned getSelectedIndex() const { return selectedIndex_; }
    MenuItem* selectedItem() const;

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

    MenuItemToggle() = default;

  private:
    std::vector<MenuItem*> subItems_;
    unsigned selectedIndex_ = 0;
    MenuItem* current_ = nullptr;
};

// The stem of a picture name: "chuzheng" for "hub/chuzheng.png".
std::string pictureStem(const std::string& picture);

}  // namespace engine
