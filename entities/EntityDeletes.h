#pragma once

class EntityLifeCycle;

// The fake deletes, undeletes and deletes for good of single entities and multiple selections by
// kind, as the creation and deletion records call them.
EntityLifeCycle& EntityDeletes();
