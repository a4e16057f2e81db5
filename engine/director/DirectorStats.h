#pragma once

namespace engine {

class LabelAtlas;

// Releases the Director's three statistics labels and forgets them; null ones are skipped.
void releaseStatsLabels(LabelAtlas*& rateLabel, LabelAtlas*& batchesLabel,
                        LabelAtlas*& verticesLabel);

} // namespace engine
