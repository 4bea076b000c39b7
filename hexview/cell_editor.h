// The in-place editor of a grid cell: the cell edit (grid_input.h) with as
// many positions as the cell's edit mask has, drawn over the cell. A position
// not yet typed is a space in the text handed to the cell and shows as the
// mask's blank character. It never takes the focus: its grid hands it the keys.
#pragma once

#include <QWidget>
#include <functional>
#include <string>

#include "hexview/grid_input.h"

namespace pkb::ui {

class CellEditor : public QWidget {
  Q_OBJECT

 public:
  using TextChangedFn = std::function<void(const std::string& text)>;

  explicit CellEditor(QWidget* grid);

  void SetTextChanged(TextChangedFn changed) { text_changed_ = std::move(changed); }

  // Starts an edit with `mask` (as ">AA;1;_": ">" upper-cases, each other
  // character of the first field is one position, the third field's first
  // character is the blank) and the cell's text, all of it selected, so that
  // the first character typed replaces it.
  void Begin(const QString& mask, const std::string& text);
  // The cell's text was set from outside while the edit runs.
  void Load(const std::string& text);
  // Puts `character` at the caret, over the selection when there is one;
  // nothing once the last position is typed.
  void Type(QChar character);
  // Moves the caret by `step` positions; false when that leaves the text.
  bool MoveCaret(int step);

  // The text with a space in each untyped position, as the cell holds it.
  [[nodiscard]] std::string Text() const;
  // The text as the editor shows it, the mask's blank in each untyped position.
  [[nodiscard]] QString ShownText() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void Changed();

  CellEdit edit_;
  QChar blank_ = QLatin1Char('_');
  TextChangedFn text_changed_;
};

}  // namespace pkb::ui
