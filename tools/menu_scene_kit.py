"""Helpers for writing menu scene files: objects with ids, and the UI pieces the menus repeat
(rect, image, text, button, icon button, coin counter). Used by make_menu_scenes.py."""
import json

SPR = 'sprites/menus/'
SLICE = [32, 32, 32, 32]  # borders of the 96 x 96 sliced panels and buttons, sprite pixels


class SceneFile:
    def __init__(self, first_id=1):
        self.objects = []
        self.next_id = first_id
        self.settings = None

    def obj(self, name, parent=None, comps=(), active=True, **extra):
        oid = self.next_id
        self.next_id += 1
        o = {'id': oid, 'name': name}
        if parent is not None:
            o['parent'] = parent
        if not active:
            o['active'] = False
        o.update(extra)
        o['components'] = [c for c in comps if c]
        self.objects.append(o)
        return oid

    def component(self, oid, comp):
        for o in self.objects:
            if o['id'] == oid:
                o['components'].append(comp)
                return
        raise KeyError(oid)

    def write(self, path):
        doc = {}
        if self.settings:
            doc['settings'] = self.settings
        doc['objects'] = self.objects
        with open(path, 'w') as f:
            f.write('{\n')
            if self.settings:
                f.write('  "settings": ' + json.dumps(self.settings) + ',\n')
            f.write('  "objects": [\n')
            f.write(',\n'.join('    ' + json.dumps(o) for o in self.objects))
            f.write('\n  ]\n}\n')


def rt(pos=(0, 0), size=(100, 100), amin=(0.5, 0.5), amax=None, pivot=None):
    r = {'type': 'RectTransform', 'anchorMin': list(amin), 'anchorMax': list(amax or amin),
         'anchoredPosition': list(pos), 'sizeDelta': list(size)}
    if pivot:
        r['pivot'] = list(pivot)
    return r


def portrait(pos=(0, 0), size=(100, 100), amin=(0.5, 0.5), amax=None, pivot=None):
    """The element's placement on a screen taller than wide, in rt()'s terms."""
    r = rt(pos, size, amin, amax, pivot)
    r['type'] = 'OrientationPlacement'
    r.setdefault('pivot', [0.5, 0.5])
    return r


# Every canvas fits the 1920 x 1080 layout on a landscape screen and a 1080 x 1920 area on a portrait
# one, so a 360 x 640 window shows the layout at 1/3 (a 132-unit button is 44 px there) rather than
# squeezing 1920 units into 360 px. Layouts keep their middle within 1080 units; the rest is
# anchored to the edges.
def scaler():
    return {'type': 'CanvasScaler', 'uiScaleMode': 'ScaleWithScreenSize', 'referenceResolution': [1920, 1080],
            'portraitReferenceResolution': [1080, 1920], 'screenMatchMode': 'Expand'}


def stretch(inset=0):
    return rt((0, 0), (-2 * inset, -2 * inset), (0, 0), (1, 1))


def img(sprite=None, color=None, sliced=False, raycast=True, fill=None, border=None, ppu=None):
    c = {'type': 'Image'}
    if sprite:
        c['sprite'] = SPR + sprite if '/' not in sprite else sprite
    if color:
        c['color'] = color
    if sliced:
        c['imageType'] = 'Sliced'
        c['border'] = border or SLICE
        if ppu:
            c['pixelsPerUnitMultiplier'] = ppu
    if fill is not None:
        c['imageType'] = 'Filled'
        c['fillMethod'] = 'Horizontal'
        c['fillAmount'] = fill
    if not raycast:
        c['raycastTarget'] = False
    return c


def txt(text, size=40, color='#ffffff', align='MiddleCenter', wrap=True):
    c = {'type': 'Text', 'text': text, 'fontSize': size, 'alignment': align, 'color': color, 'raycastTarget': False}
    if not wrap:
        c['horizontalOverflow'] = 'Overflow'
    return c


def listener(target, component, method, arg=None):
    d = {'target': target, 'component': component, 'method': method}
    if arg is not None:
        d['arg'] = arg
    return d


def btn(graphic, clicks=(), interactable=True):
    c = {'type': 'Button', 'targetGraphic': graphic, 'onClick': list(clicks)}
    if not interactable:
        c['interactable'] = False
    return c


class Ui:
    """UI pieces on one scene file; `click` is the object whose AudioSource every button plays."""

    def __init__(self, scene, click=None):
        self.s = scene
        self.click = click

    def clicks(self, clicks, sound=True):
        out = list(clicks)
        if sound and self.click:
            out.append(listener(self.click, 'AudioSource', 'Play'))
        return out

    def canvas(self, name='Canvas', background=None, order=0):
        comps = [{'type': 'Canvas', 'sortingOrder': order},
                 scaler(),
                 stretch()]
        if background:
            comps.append(img(background))
        return self.s.obj(name, comps=comps)

    def panel(self, name, parent, pos, size, sprite='panel.png', amin=(0.5, 0.5), active=True, pivot=None,
              color=None):
        return self.s.obj(name, parent, [rt(pos, size, amin, pivot=pivot), img(sprite, color, sliced=True)],
                          active=active)

    def label(self, name, parent, text, pos=(0, 0), size=(400, 80), font=40, color='#ffffff', align='MiddleCenter',
              amin=(0.5, 0.5), pivot=None, wrap=True):
        return self.s.obj(name, parent, [rt(pos, size, amin, pivot=pivot), txt(text, font, color, align, wrap)])

    def shadow_label(self, name, parent, text, pos, size, font, color, shadow='#00000099', offset=6, amin=(0.5, 0.5),
                     tall=None):
        """A headline with a dark copy under it, offset down and right; `tall` is (pos, size, anchor) on a
        portrait screen."""
        sh = self.label(name + 'Shadow', parent, text, (pos[0] + offset, pos[1] - offset), size, font, shadow, amin=amin)
        lb = self.label(name, parent, text, pos, size, font, color, amin=amin)
        if tall:
            tp, ts, ta = tall
            self.s.component(sh, portrait((tp[0] + offset, tp[1] - offset), ts, ta))
            self.s.component(lb, portrait(tp, ts, ta))
        return lb

    def icon(self, name, parent, sprite, pos=(0, 0), size=(64, 64), amin=(0.5, 0.5), color=None, active=True):
        return self.s.obj(name, parent, [rt(pos, size, amin), img(sprite, color, raycast=False)], active=active)

    def button(self, name, parent, label, pos, size, sprite='button_orange.png', clicks=(), font=52, icon=None,
               amin=(0.5, 0.5), active=True, interactable=True, sound=True, pivot=None, label_color='#ffffff'):
        b = self.s.next_id
        self.s.obj(name, parent, [rt(pos, size, amin, pivot=pivot), img(sprite, sliced=True),
                                  btn(b, self.clicks(clicks, sound), interactable)], active=active)
        if icon:
            isz = size[1] * 0.52
            self.icon('Icon', b, icon, (-size[0] / 2 + size[1] * 0.55, 4), (isz, isz))
            self.s.obj('Label', b, [rt((size[1] * 0.25, 4), (-size[1] * 0.9, 0), (0, 0), (1, 1)),
                                    txt(label, font, label_color)])
        elif label:
            self.s.obj('Label', b, [rt((0, 4), (0, 0), (0, 0), (1, 1)), txt(label, font, label_color)])
        return b

    def icon_button(self, name, parent, icon, pos, size=140, sprite='button_blue.png', clicks=(), amin=(0.5, 0.5),
                    active=True, caption=None, sound=True, pivot=None):
        b = self.s.next_id
        self.s.obj(name, parent, [rt(pos, (size, size), amin, pivot=pivot), img(sprite, sliced=True, ppu=size / 160),
                                  btn(b, self.clicks(clicks, sound))], active=active)
        self.icon('Icon', b, icon, (0, 5), (size * 0.56, size * 0.56))
        if caption:
            self.label('Caption', b, caption, (0, -size / 2 - 26), (size + 120, 44), 30, '#dbe6ff')
        return b

    def coin_counter(self, parent, pos, amin, pivot=(0.5, 0.5)):
        """A sliced pill with the coin icon and the balance; returns the balance label's id."""
        p = self.s.obj('CoinPanel', parent, [rt(pos, (330, 100), amin, pivot=pivot), img('panel.png', sliced=True, ppu=0.8)])
        self.icon('CoinIcon', p, 'icon_coin.png', (-112, 0), (84, 84))
        return self.label('Coins', p, '0', (62, 2), (210, 80), 52, '#ffd54a', 'MiddleLeft')

    def dim(self, name, parent, active=False, alpha='c0'):
        """A full-screen dark layer that swallows taps: the back of a dialogue."""
        return self.s.obj(name, parent, [stretch(), img(None, '#050814' + alpha)], active=active)
