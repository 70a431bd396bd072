#pragma once

// Stand-in for filling the model gallery tree at start-up.
void trwModel_InitialSetup();
