#pragma once

// Connects the maths helpers' outlets: their warnings go to the error log (while there is one),
// their messages to the message boxes. The start routine calls it first.
void ConnectMathReports();
