#pragma once

#include <QPushButton>

// A push button whose access key (Alt+letter) acts at once. QPushButton plays a short
// press animation first and clicks only after it, so a fast typist's next keystrokes
// could change the list's selection before Add reads it.
class CommandButton : public QPushButton
{
    Q_OBJECT

public:
    using QPushButton::QPushButton;

protected:
    bool event(QEvent *event) override;
};
