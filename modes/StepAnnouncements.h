// SPDX-License-Identifier: MIT
#pragma once

// What a screen reader says after each step, in the window's language, so
// that a learner who cannot see the panel need not visit its fields: the
// point reached, and for a Transform step also the random number and the map
// it chose. In automatic mode the count of marks, now and then.
void AnnounceStart();
void AnnounceTransform(double r, int map);
void AnnounceEnough();
void AnnounceMarkCount();
