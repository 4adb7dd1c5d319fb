// SPDX-License-Identifier: ISC
// The settings report: one message per setting through PagedPrintf, coded
// values shown by name. Records are only read; nothing here fails. Text
// fields print up to their first zero byte, never past their width.
#pragma once

#include "inilib.h"

#include <cstdint>

void ShowIniFixedPart(const IniFixedPart &fixed); // 53 messages
void ShowIniUserInfo(const UserInfoRecord &user); // 3 messages
// number: the record's position, from 1.
void ShowIniFont(const BitFontRecord &font, std::int16_t number);       // 4 messages
void ShowIniDevice(const OutputDevRecord &device, std::int16_t number); // 3 messages
void ShowIniOtherApp(const OtherAppRecord &app, std::int16_t number);   // 2 messages
