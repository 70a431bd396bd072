#pragma once

// Stand-in for the primitive generator.
class CreateBox {};
