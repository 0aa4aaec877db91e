// The English names of the months, as the month view's title and the event editor show them.
#pragma once

inline constexpr const char* MonthNames[12] = {"January",   "February", "March",    "April",
                                               "May",       "June",     "July",     "August",
                                               "September", "October",  "November", "December"};
