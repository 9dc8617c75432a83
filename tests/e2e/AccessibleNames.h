// SPDX-License-Identifier: MIT
#pragma once

// What a screen reader and a sighted user read on the window's controls, as
// the window's layout names them; Layout.h says where those controls stand.
namespace e2e {

// The push buttons, by caption.
constexpr const char* kStart = "Пуск";
constexpr const char* kTransform = "Преобразовать";
constexpr const char* kEnough = "Хватит";
constexpr const char* kAuto = "Авто";
constexpr const char* kClear = "Очистить";

// The text fields, by accessible name.
constexpr const char* kStartX = "Начальная точка X";
constexpr const char* kStartY = "Начальная точка Y";
constexpr const char* kPreviousX = "Предыдущая точка X";
constexpr const char* kPreviousY = "Предыдущая точка Y";
constexpr const char* kRandomNumber = "Случайное число";
constexpr const char* kResultX = "Полученная точка X";
constexpr const char* kResultY = "Полученная точка Y";
constexpr const char* kIterations = "Кол-во итераций";
constexpr const char* kPoints = "Кол-во точек";
constexpr const char* kTimer = "Таймер";

constexpr const char* kDrawingAreaName = "Область рисования";

// The captions of the labels over groups of fields, as the layout spells
// them, and of the check box.
constexpr const char* kStartPointCaption = "Начальная точка";
constexpr const char* kPreviousPointCaption = "Предыдущая точка";
constexpr const char* kTransformationCaption = "Преабразование";
constexpr const char* kResultPointCaption = "Полученная точка";
constexpr const char* kShowStartPointsCaption = "Отображать начальные точки";

// How automatic mode's announcement of the count of marks begins.
constexpr const char* kMarksAnnouncement = "Отметок: ";

}  // namespace e2e
