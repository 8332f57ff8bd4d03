"""The hand review at the table: a canvas of its own over the table's, with the holder of the
hands' reviews (they are worked out on a thread of their own when each hand ends), and the
Review controls of the result panel and the hand history. The screen lays its own contents out
when it opens (table/review_screen.cpp). Laid into the table scene by
tools/make_table_scenes.py.
"""
from scene_kit import FULL, button, call, image, node

REVIEW = "ReviewCanvas/ReviewScreen"
REVIEW_COLOR = "#2F5F9A"


def review_canvas():
    """Under the rules (which may open over anything) and over the table's panels."""
    return node("ReviewCanvas", [{"type": "Canvas", "sortingOrder": 9}, {"type": "HandReviews"}],
                [node("ReviewScreen", [image("#0E2A1C", raycast=True, **FULL),
                                       {"type": "ReviewScreen"}], active=False)])


def result_review_button(pos, size):
    """The result panel's control: the hand just decided."""
    return button("Review", [call("ReviewScreen.OpenLast", REVIEW)], "مرور", "Review",
                  pos=pos, size=size, color=REVIEW_COLOR, font_size=40)


def history_review_button(pos, size):
    """A history row's control; the table binds it to the row's own hand."""
    return button("Review", [], "مرور", "Review", pos=pos, size=size, color=REVIEW_COLOR,
                  font_size=30)
