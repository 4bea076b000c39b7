/*
 * Collects the element index of each row the table shows, in row order, and has MapElementsText
 * write those elements from the pane's stream.
 */
#include "mapcheck/map_record_json.h"
#include "workspace/element_view.h"

namespace pkb {

std::string ElementView::RecordsText(RecordFormat format) const {
  std::vector<std::int64_t> indices(static_cast<std::size_t>(RowCount()));
  for (std::size_t row = 0; row < indices.size(); ++row)
    indices[row] = table_.IndexOfRow(static_cast<std::int64_t>(row));
  return MapElementsText(workspace_.Stream(pane_), indices, format);
}

}  // namespace pkb
