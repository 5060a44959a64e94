#pragma once

#include <QMessageBox>
#include <memory>
#include <string>

// The modal error box: stop icon, one OK button.
std::unique_ptr<QMessageBox> MakeErrorBox(const std::string& Text, const std::string& Title,
                                          QWidget* Parent = nullptr);

// Makes the application's errors show in that box, over Parent while it is shown.
void InstallQtErrorBox(QWidget* Parent);
// Puts the box over Parent from now on, keeping whatever else handles the errors.
void SetQtErrorBoxOwner(QWidget* Parent);
