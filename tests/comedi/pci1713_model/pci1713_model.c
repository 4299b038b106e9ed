// SPDX-License-Identifier: GPL-2.0 OR MIT
/*
 * pci1713_model: the analog input of an Advantech PCI-1713 as the kernel's comedi driver
 * adv_pci1710 presents it, without the card, so that the comedi library and kestrova-log are
 * proven on the rules they meet on a real card. scripts/vm-test.sh builds it against the VM
 * kernel's headers and scripts/vm/guest.sh loads it beside comedi_test.
 *
 * Attaching:  comedi_config /dev/comediN pci1713 [MENDED[,NO_IRQ]]
 *   MENDED 0 (default): the channel-list check as Debian 12's kernel ships it, which never
 *          moves on after a single-ended channel, so three or more distinct single-ended
 *          channels are refused ("chanlist[2]=2 but must be 1 or 0"); 1: a mended check.
 *   NO_IRQ 1: a card whose interrupt the kernel could not get: no command support at all
 *          (no SDF_CMD_READ, not the read subdevice); single readings still work.
 * Driver name "adv_pci1710", board name "pci1713", as on the card. In the VM: /dev/comedi1 as
 * shipped, /dev/comedi2 mended, /dev/comedi3 without an interrupt.
 *
 * One subdevice: 32 single-ended inputs (16 differential pairs, even channels), maxdata 0x0fff,
 * the nine ranges in gain-code order: ±5, ±2.5, ±1.25, ±0.625, ±10 V, 0-10, 0-5, 0-2.5, 0-1.25 V.
 *
 * Commands: start TRIG_NOW or TRIG_EXT, scan_begin TRIG_FOLLOW, convert TRIG_TIMER (at least
 * 10 us, rounded as the 10 MHz 8254 cascade can divide: a product of two divisors 2..65536 in
 * 100 ns steps, CMDF_ROUND_* as comedi_8254 rounds) or TRIG_EXT, scan_end TRIG_COUNT, stop
 * TRIG_COUNT or TRIG_NONE. The model has no external trigger line: a command that waits for
 * one gets no sample. Conversion n of a command happens n * convert_arg after its start.
 * The conversions fill a 4096-sample FIFO. Without CMDF_WAKE_EOS the reader gets them when the
 * FIFO is half full, 2048 samples at a time (a counted command ends at the first half-full
 * FIFO that holds its last scan); with it, at every scan's end (at most every millisecond).
 * A FIFO found full ends the command with COMEDI_CB_ERROR; a full comedi buffer ends it with
 * comedi's overflow; both give EPIPE to the reader. A cancel clears the FIFO.
 * The writable parameter irq_delay_ms delays every interrupt, so a test can fill the FIFO.
 *
 * Refusals log adv_pci1710's messages ("Odd channel cannot be differential input!", "channel
 * list must be continuous! ..."); the one for a repeat that differs names the entry and what
 * was expected, where adv_pci1710's names the wrong entries.
 *
 * Where adv_pci1710 would oops (a command test without a channel list that reaches the list
 * step), the model returns -EFAULT and logs "pci1713_model: BUG: ... would oops".
 *
 * The signals, as codes on the ±5 V range (volts = -5 + 10 * code / 4095, comedi_to_phys):
 *   channel c = 0..29: a constant, code 500 + 100 * c (-3.779 V to +3.303 V);
 *   channel 30: a square wave of period 10 ms, code 1000 for its first half, then 3000;
 *   channel 31: a sawtooth of period 1 s, code 4096 * (t mod 1 s) / 1 s, rounded down.
 * t is the conversion's time since the command's start (since the attach, for single
 * readings). On another range a channel reads its voltage's nearest code, clamped to 0..4095.
 * A differential input reads its even channel's signal.
 */

#include <linux/module.h>
#include <linux/hrtimer.h>
#include <linux/ktime.h>
#include <linux/math64.h>
#include <linux/comedi/comedidev.h>

#define MODEL_CHANNELS 32
#define MODEL_MAXDATA 0x0fff
#define MODEL_FIFO_SAMPLES 4096
#define MODEL_FIFO_HALF (MODEL_FIFO_SAMPLES / 2)
#define MODEL_MIN_CONVERT_NS 10000
#define MODEL_CLOCK_NS 100 /* the 8254's 10 MHz */
#define MODEL_DIVISOR_MAX 65536
#define MODEL_EOS_TICK_NS (1 * NSEC_PER_MSEC)

#define MODEL_SQUARE_CHANNEL 30
#define MODEL_SQUARE_PERIOD_NS (10 * NSEC_PER_MSEC)
#define MODEL_SAWTOOTH_CHANNEL 31
#define MODEL_SAWTOOTH_PERIOD_NS NSEC_PER_SEC

static unsigned int irq_delay_ms;
module_param(irq_delay_ms, uint, 0644);
MODULE_PARM_DESC(irq_delay_ms, "Delay of every interrupt in milliseconds (default 0)");

static const struct comedi_lrange model_ai_ranges = {
	9, {
		BIP_RANGE(5),
		BIP_RANGE(2.5),
		BIP_RANGE(1.25),
		BIP_RANGE(0.625),
		BIP_RANGE(10),
		UNI_RANGE(10),
		UNI_RANGE(5),
		UNI_RANGE(2.5),
		UNI_RANGE(1.25)
	}
};

struct model_board {
	const char *name;
};

static const struct model_board model_boards[] = {
	{ .name = "pci1713" },
};

struct model_private {
	struct comedi_device *dev;
	struct hrtimer timer;
	ktime_t attached;
	bool mended;
	/* the running command, under dev->spinlock */
	bool running;
	bool wake_eos;
	ktime_t start;
	u64 convert_ns;
	u64 taken; /* conversions moved from the FIFO to comedi's buffer */
	unsigned short samples[MODEL_FIFO_HALF];
};

/* The channel's code on the ±5 V range at t nanoseconds. */
static unsigned int model_level(unsigned int chan, u64 t)
{
	u64 phase;

	switch (chan) {
	case MODEL_SQUARE_CHANNEL:
		div64_u64_rem(t, MODEL_SQUARE_PERIOD_NS, &phase);
		return phase < MODEL_SQUARE_PERIOD_NS / 2 ? 1000 : 3000;
	case MODEL_SAWTOOTH_CHANNEL:
		div64_u64_rem(t, MODEL_SAWTOOTH_PERIOD_NS, &phase);
		return div64_u64(phase * (MODEL_MAXDATA + 1), MODEL_SAWTOOTH_PERIOD_NS);
	default:
		return 500 + 100 * chan;
	}
}

/* The code of a ±5 V level on another range, with the range's ends in microvolts. */
static unsigned int model_code(const struct comedi_krange *range, unsigned int level)
{
	/* volts * 4095, in microvolts, measured from the range's low end */
	s64 scaled = 10000000LL * level - 5000000LL * MODEL_MAXDATA -
		     (s64)range->min * MODEL_MAXDATA;
	s64 span = (s64)range->max - range->min;
	s64 code;

	if (scaled <= 0)
		return 0;
	code = div64_s64(scaled + span / 2, span);
	return code > MODEL_MAXDATA ? MODEL_MAXDATA : code;
}

static unsigned int model_sample(struct comedi_subdevice *s, unsigned int chanspec, u64 t)
{
	return model_code(&s->range_table->range[CR_RANGE(chanspec)],
			  model_level(CR_CHAN(chanspec), t));
}

/* Whether the two cascaded 16-bit counters can divide by n. */
static bool model_cascade_divides(u32 n)
{
	u32 d1;

	for (d1 = max_t(u32, 2, DIV_ROUND_UP(n, MODEL_DIVISOR_MAX)); (u64)d1 * d1 <= n; d1++) {
		if (n % d1 == 0)
			return true;
	}
	return false;
}

/* The period the pacer runs at for a wanted one, rounded as the command's flags ask. */
static unsigned int model_pacer_ns(unsigned int ns, unsigned int flags)
{
	u32 below = ns / MODEL_CLOCK_NS;
	u32 above = DIV_ROUND_UP(ns, MODEL_CLOCK_NS);
	u64 ns_below, ns_above;

	while (!model_cascade_divides(below))
		below--;
	while (!model_cascade_divides(above))
		above++;
	ns_below = (u64)below * MODEL_CLOCK_NS;
	ns_above = (u64)above * MODEL_CLOCK_NS;
	if (ns_above > UINT_MAX)
		return ns_below;

	switch (flags & CMDF_ROUND_MASK) {
	case CMDF_ROUND_UP:
		return ns_above;
	case CMDF_ROUND_DOWN:
		return ns_below;
	default:
		/* an even split goes down, as comedi_8254 does */
		return ns_above - ns < ns - ns_below ? ns_above : ns_below;
	}
}

/*
 * adv_pci1710's pci1710_ai_check_chanlist, step for step. As shipped, next_chan moves on only
 * after a differential channel (by one, where two are needed); the mended check moves it on
 * from the channel just passed.
 */
static int model_check_chanlist(struct comedi_device *dev, struct comedi_subdevice *s,
				struct comedi_cmd *cmd)
{
	struct model_private *devpriv = dev->private;
	unsigned int chan0 = CR_CHAN(cmd->chanlist[0]);
	unsigned int last_aref = CR_AREF(cmd->chanlist[0]);
	unsigned int next_chan = (chan0 + 1) % s->n_chan;
	unsigned int segment[MODEL_CHANNELS];
	unsigned int seglen;
	unsigned int i;

	if (cmd->chanlist_len == 1)
		return 0;

	segment[0] = cmd->chanlist[0];
	for (i = 1; i < cmd->chanlist_len; i++) {
		unsigned int chan = CR_CHAN(cmd->chanlist[i]);
		unsigned int aref = CR_AREF(cmd->chanlist[i]);

		if (cmd->chanlist[i] == cmd->chanlist[0])
			break; /* the segment repeats from here */
		if (aref == AREF_DIFF && (chan & 1)) {
			dev_err(dev->class_dev, "Odd channel cannot be differential input!\n");
			return -EINVAL;
		}
		if (last_aref == AREF_DIFF)
			next_chan = (next_chan + 1) % s->n_chan;
		if (chan != next_chan) {
			dev_err(dev->class_dev,
				"channel list must be continuous! chanlist[%i]=%d but must be %d or %d!\n",
				i, chan, next_chan, chan0);
			return -EINVAL;
		}
		segment[i] = cmd->chanlist[i];
		last_aref = aref;
		if (devpriv->mended)
			next_chan = (chan + 1) % s->n_chan;
	}
	seglen = i;

	for (i = 0; i < cmd->chanlist_len; i++) {
		unsigned int expected = segment[i % seglen];

		if (cmd->chanlist[i] != expected) {
			dev_err(dev->class_dev,
				"bad channel, reference or range number! chanlist[%i]=%d,%d,%d and not %d,%d,%d!\n",
				i, CR_CHAN(cmd->chanlist[i]), CR_RANGE(cmd->chanlist[i]),
				CR_AREF(cmd->chanlist[i]), CR_CHAN(expected), CR_RANGE(expected),
				CR_AREF(expected));
			return -EINVAL;
		}
	}
	return 0;
}

/* adv_pci1710's pci1710_ai_cmdtest, with the pacer of the model. */
static int model_ai_cmdtest(struct comedi_device *dev, struct comedi_subdevice *s,
			    struct comedi_cmd *cmd)
{
	int err = 0;

	err |= comedi_check_trigger_src(&cmd->start_src, TRIG_NOW | TRIG_EXT);
	err |= comedi_check_trigger_src(&cmd->scan_begin_src, TRIG_FOLLOW);
	err |= comedi_check_trigger_src(&cmd->convert_src, TRIG_TIMER | TRIG_EXT);
	err |= comedi_check_trigger_src(&cmd->scan_end_src, TRIG_COUNT);
	err |= comedi_check_trigger_src(&cmd->stop_src, TRIG_COUNT | TRIG_NONE);
	if (err)
		return 1;

	err |= comedi_check_trigger_is_unique(cmd->start_src);
	err |= comedi_check_trigger_is_unique(cmd->convert_src);
	err |= comedi_check_trigger_is_unique(cmd->stop_src);
	if (err)
		return 2;

	err |= comedi_check_trigger_arg_is(&cmd->start_arg, 0);
	err |= comedi_check_trigger_arg_is(&cmd->scan_begin_arg, 0);
	if (cmd->convert_src == TRIG_TIMER)
		err |= comedi_check_trigger_arg_min(&cmd->convert_arg, MODEL_MIN_CONVERT_NS);
	else
		err |= comedi_check_trigger_arg_is(&cmd->convert_arg, 0);
	err |= comedi_check_trigger_arg_is(&cmd->scan_end_arg, cmd->chanlist_len);
	if (cmd->stop_src == TRIG_COUNT)
		err |= comedi_check_trigger_arg_min(&cmd->stop_arg, 1);
	else
		err |= comedi_check_trigger_arg_is(&cmd->stop_arg, 0);
	if (err)
		return 3;

	if (cmd->convert_src == TRIG_TIMER)
		err |= comedi_check_trigger_arg_is(&cmd->convert_arg,
						   model_pacer_ns(cmd->convert_arg, cmd->flags));
	if (err)
		return 4;

	if (!cmd->chanlist || cmd->chanlist_len == 0) {
		dev_err(dev->class_dev,
			"pci1713_model: BUG: a command test without a channel list (from %s) reached the channel-list step; adv_pci1710 would oops here\n",
			current->comm);
		return -EFAULT;
	}
	if (model_check_chanlist(dev, s, cmd))
		return 5;
	return 0;
}

/* The conversions done by now. */
static u64 model_converted(struct model_private *devpriv, ktime_t now)
{
	s64 elapsed = ktime_to_ns(ktime_sub(now, devpriv->start));

	return elapsed < 0 ? 0 : div64_u64(elapsed, devpriv->convert_ns) + 1;
}

/* The time of conversion n. */
static ktime_t model_conversion_time(struct model_private *devpriv, u64 n)
{
	return ktime_add_ns(devpriv->start, n * devpriv->convert_ns);
}

/* Moves count samples from the FIFO to comedi's buffer, as far as the command takes them. */
static void model_deliver(struct comedi_subdevice *s, struct model_private *devpriv, u64 count)
{
	struct comedi_async *async = s->async;
	struct comedi_cmd *cmd = &async->cmd;

	while (count) {
		unsigned int n = min_t(u64, count, MODEL_FIFO_HALF);
		unsigned int wanted = comedi_nsamples_left(s, n);
		unsigned int i;

		for (i = 0; i < wanted; i++) {
			u64 k = devpriv->taken + i;
			u32 entry;

			div_u64_rem(k, cmd->chanlist_len, &entry);
			devpriv->samples[i] = model_sample(s, cmd->chanlist[entry],
							   k * devpriv->convert_ns);
		}
		comedi_buf_write_samples(s, devpriv->samples, wanted);
		devpriv->taken += n;
		count -= n;
		if (cmd->stop_src == TRIG_COUNT && async->scans_done >= cmd->stop_arg)
			async->events |= COMEDI_CB_EOA;
		if (async->events & COMEDI_CB_CANCEL_MASK)
			return;
	}
}

/* When the card interrupts next: at a half-full FIFO, or at the next scan's end. */
static ktime_t model_next_interrupt(struct model_private *devpriv, struct comedi_cmd *cmd,
				    ktime_t now)
{
	ktime_t at;

	if (devpriv->wake_eos) {
		u64 scan = div_u64(model_converted(devpriv, now), cmd->chanlist_len);
		u64 scan_end = (scan + 1) * cmd->chanlist_len - 1;

		at = ktime_add_ns(now, MODEL_EOS_TICK_NS);
		if (ktime_after(model_conversion_time(devpriv, scan_end), at))
			at = model_conversion_time(devpriv, scan_end);
	} else {
		at = model_conversion_time(devpriv, devpriv->taken + MODEL_FIFO_HALF - 1);
	}
	return ktime_add_ms(at, READ_ONCE(irq_delay_ms));
}

/* The interrupt handler: what the FIFO holds goes to comedi's buffer. */
static enum hrtimer_restart model_ai_interrupt(struct hrtimer *timer)
{
	struct model_private *devpriv = container_of(timer, struct model_private, timer);
	struct comedi_device *dev = devpriv->dev;
	struct comedi_subdevice *s = dev->read_subdev;
	struct comedi_cmd *cmd = &s->async->cmd;
	ktime_t now = ktime_get();
	bool running;
	u64 fifo;

	spin_lock(&dev->spinlock);
	if (!devpriv->running) {
		spin_unlock(&dev->spinlock);
		return HRTIMER_NORESTART;
	}
	fifo = model_converted(devpriv, now) - devpriv->taken;
	if (fifo >= MODEL_FIFO_SAMPLES) {
		dev_info(dev->class_dev, "pci1713_model: A/D FIFO full, the command ends\n");
		s->async->events |= COMEDI_CB_ERROR;
	} else {
		model_deliver(s, devpriv, devpriv->wake_eos ? fifo : fifo - fifo % MODEL_FIFO_HALF);
	}
	hrtimer_set_expires(timer, model_next_interrupt(devpriv, cmd, now));
	spin_unlock(&dev->spinlock);

	comedi_handle_events(dev, s);

	spin_lock(&dev->spinlock);
	running = devpriv->running;
	spin_unlock(&dev->spinlock);
	return running ? HRTIMER_RESTART : HRTIMER_NORESTART;
}

static int model_ai_cmd(struct comedi_device *dev, struct comedi_subdevice *s)
{
	struct model_private *devpriv = dev->private;
	struct comedi_cmd *cmd = &s->async->cmd;

	/* without an external trigger line, such a command never converts */
	if (cmd->start_src == TRIG_EXT || cmd->convert_src == TRIG_EXT)
		return 0;

	spin_lock_bh(&dev->spinlock);
	devpriv->wake_eos = cmd->flags & CMDF_WAKE_EOS;
	devpriv->convert_ns = cmd->convert_arg;
	devpriv->taken = 0;
	devpriv->start = ktime_get();
	devpriv->running = true;
	hrtimer_start(&devpriv->timer, model_next_interrupt(devpriv, cmd, devpriv->start),
		      HRTIMER_MODE_ABS_SOFT);
	spin_unlock_bh(&dev->spinlock);
	return 0;
}

static int model_ai_cancel(struct comedi_device *dev, struct comedi_subdevice *s)
{
	struct model_private *devpriv = dev->private;

	spin_lock_bh(&dev->spinlock);
	devpriv->running = false;
	spin_unlock_bh(&dev->spinlock);
	/* from the handler itself, which then does not restart, waiting for it would hang */
	if (!in_softirq())
		hrtimer_cancel(&devpriv->timer);
	return 0;
}

static int model_ai_insn_read(struct comedi_device *dev, struct comedi_subdevice *s,
			      struct comedi_insn *insn, unsigned int *data)
{
	struct model_private *devpriv = dev->private;
	unsigned int i;

	for (i = 0; i < insn->n; i++) {
		u64 t = ktime_to_ns(ktime_sub(ktime_get(), devpriv->attached));

		data[i] = model_sample(s, insn->chanspec, t);
	}
	return insn->n;
}

static int model_attach(struct comedi_device *dev, struct comedi_devconfig *it)
{
	bool mended = it->options[0] != 0;
	bool no_irq = it->options[1] != 0;
	struct model_private *devpriv;
	struct comedi_subdevice *s;
	int ret;

	devpriv = comedi_alloc_devpriv(dev, sizeof(*devpriv));
	if (!devpriv)
		return -ENOMEM;
	devpriv->dev = dev;
	devpriv->mended = mended;
	devpriv->attached = ktime_get();
	hrtimer_init(&devpriv->timer, CLOCK_MONOTONIC, HRTIMER_MODE_ABS_SOFT);
	devpriv->timer.function = model_ai_interrupt;

	ret = comedi_alloc_subdevices(dev, 1);
	if (ret)
		return ret;
	s = &dev->subdevices[0];
	s->type = COMEDI_SUBD_AI;
	s->subdev_flags = SDF_READABLE | SDF_GROUND | SDF_DIFF;
	s->n_chan = MODEL_CHANNELS;
	s->maxdata = MODEL_MAXDATA;
	s->range_table = &model_ai_ranges;
	s->insn_read = model_ai_insn_read;
	if (!no_irq) {
		dev->read_subdev = s;
		s->subdev_flags |= SDF_CMD_READ;
		s->len_chanlist = s->n_chan;
		s->do_cmdtest = model_ai_cmdtest;
		s->do_cmd = model_ai_cmd;
		s->cancel = model_ai_cancel;
	}

	dev_info(dev->class_dev, "pci1713_model: %s attached, %s channel-list check, %s\n",
		 dev->board_name, mended ? "mended" : "shipped",
		 no_irq ? "no interrupt (no commands)" : "with interrupt");
	return 0;
}

static void model_detach(struct comedi_device *dev)
{
	struct model_private *devpriv = dev->private;

	if (devpriv)
		hrtimer_cancel(&devpriv->timer);
}

static struct comedi_driver model_driver = {
	.driver_name = "adv_pci1710",
	.module = THIS_MODULE,
	.attach = model_attach,
	.detach = model_detach,
	.board_name = &model_boards[0].name,
	.offset = sizeof(struct model_board),
	.num_names = ARRAY_SIZE(model_boards),
};
module_comedi_driver(model_driver);

MODULE_DESCRIPTION("A model of the PCI-1713's analog input as adv_pci1710 presents it");
MODULE_LICENSE("Dual MIT/GPL");
