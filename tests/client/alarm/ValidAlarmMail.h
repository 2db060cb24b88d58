#pragma once

#include <cstring>

#include "QuorSetting.h"

// A mail that passes the e-mail dialog's check: server "smtp.example.net":587 with log-in "alarm5"/"pw", From
// "nvr@example.net", To "guard@example.net", no CC, subject "Alarm", interval 10, a snapshot of the third
// camera in the second video size; `on` 1.
inline void fillValidAlarmMail(AlarmMailBlock& mail) {
    mail.on = 1;
    std::strcpy(mail.server.smtpServer, "smtp.example.net");
    mail.server.smtpPort = 587;
    mail.server.authentication = 1;
    std::strcpy(mail.server.userName, "alarm5");
    std::strcpy(mail.server.password, "pw");
    std::strcpy(mail.message.from, "nvr@example.net");
    std::strcpy(mail.message.to, "guard@example.net");
    std::strcpy(mail.message.subject, "Alarm");
    std::strcpy(mail.message.message, "Rule 5 triggered.");
    mail.message.noticeInterval = 10;
    mail.snapshot.attach = 1;
    mail.snapshot.camera = 2;
    mail.snapshot.pictureSize = 1;
}
