#pragma once

namespace dl {
class Image;
}

// The look shared by every row of tabs: the chosen tab white with dark ink, the others blue with
// white ink and its shadow, so both read; the chosen one also shows its marker (a child named
// "…_mark").
void paintTab(dl::Image* tab, bool chosen);
