#pragma once
// The compiler windows' font: 宋体 where installed, else the desktop's CJK
// interface font, 9 point.
#include <QFont>

QFont CompilerWindowFont();
