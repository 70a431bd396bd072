#pragma once

// Stand-in for the recent-files list of the File menu.
class MostRecentUsedFiles {};
