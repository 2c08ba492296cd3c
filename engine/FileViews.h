// The file layer's own use of its views (FileLayer.h gives MapView): Close releases the views
// of a descriptor before the descriptor goes, and tests count the views that are mapped.
#ifndef SORTILAN_ENGINE_FILEVIEWS_H
#define SORTILAN_ENGINE_FILEVIEWS_H

#include <cstddef>
#include <cstdint>

namespace tbl::files {

void ReleaseViews(std::int64_t handle);
std::size_t LiveViews();

} // namespace tbl::files

#endif
