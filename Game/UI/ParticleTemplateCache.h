#pragma once

// Deletes the process-wide particle template cache. Stands in by recording the call in the
// lifecycle log.
void DestroyParticleTemplateCache();
